/*
 * Checks how a text field fits text set from code into its box, and how typed or pasted text
 * scrolls inside it. The fitting cases build a field on the stack and measure its laid-out
 * document. The typing cases put a field in a scene on a shown view, wait for the window to become
 * active, give the field the focus, and then send keys, clicks or a paste. Where a slot has a
 * partner ending in _data, Qt Test runs it once for each row of that table. Expected wraps and
 * cuts depend on font metrics, so the embedded fonts are registered first.
 */
#include "content/TextField.h"
#include "platform/display/Fonts.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace {

// A label box like the menu's: one line of 54 px bold text, 300 px wide.
TextFieldDef labelDef()
{
    TextFieldDef def;
    def.box = QRectF(-150, 140, 300, 70);
    def.font = Fonts::FAMILY;
    def.size = 54;
    def.bold = true;
    def.align = Qt::AlignHCenter;
    return def;
}

// Lines as laid out (QTextDocument::lineCount() counts blocks with the item's layout).
int laidOutLines(const TextField &field)
{
    // Each paragraph is a block with a layout of its own, so the counts are added up: "abc\nd" is
    // two blocks of one line and gives 2. An empty text still has one block with one line.
    int lines = 0;
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

// The message form's address box: 570 × 64 at 38 px, left aligned.
TextFieldDef inputDef(double height)
{
    TextFieldDef def;
    def.box = QRectF(812, 734, 570, height);
    def.font = Fonts::FAMILY;
    def.size = 38;
    def.align = Qt::AlignLeft;
    def.input = true;
    return def;
}

// Where the first character starts, in the field's coordinates.
double textLeft(const TextField &field)
{
    const QTextLayout *layout = field.document()->firstBlock().layout();
    return layout->position().x() + layout->lineAt(0).naturalTextRect().left();
}

// The smallest size that fitting may reach: a share of the art's size, but not below the absolute
// readable minimum. The share is rounded up so that the result does not fall under it; a share of
// 37.8 px would give 38. The cast also gives std::max two arguments of one type.
int floorSize(const TextFieldDef &def)
{
    return std::max(TextField::MIN_READABLE_SIZE, int(std::ceil(def.size * TextField::MIN_SHRINK)));
}

} // namespace

// Texts set from code fit their box: wrapped, then shrunk to a readable floor, then cut with an
// ellipsis; texts that fit keep the art's size, and input fields are never fitted.
class TestTextField : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first case. With a fallback font the widths would differ, and with them
    // the line breaks and the words at which the long rows are cut.
    void initTestCase() { Fonts::registerEmbeddedFonts(); }

    void fitsTextToItsBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("input");
        QTest::addColumn<bool>("html");
        QTest::addColumn<double>("height"); // of the box
        QTest::addColumn<QString>("expect"); // "art", "shrunk" or "floor"
        QTest::addColumn<bool>("oneLine");   // else it wraps
        // An empty value has two meanings for the test below: the whole text is expected, and the
        // field must not report that it is elided.
        QTest::addColumn<QString>("shown");  // the text that shows, when it is cut (else the whole)

        const QString longLabel = QStringLiteral("Cwestiwn yr wythnos");
        const QString veryLong = QStringLiteral("Cwestiwn yr wythnos, a chwestiwn arall hefyd, a mwy");
        const QString question = QStringLiteral("Pa un yw hoff bêl Bramble yn y parc ar fore Sadwrn braf, pan mae Fidget yn cysgu "
                                                "o dan y goeden fawr a'r adar yn canu uwch ei ben drwy'r bore i gyd?");
        QTest::newRow("short text keeps the art's size") << "Anfon" << false << false << 70.0 << "art" << true << "";
        // An empty document still lays out one line, so this row expects oneLine to be true.
        QTest::newRow("empty text keeps the art's size") << "" << false << false << 70.0 << "art" << true << "";
        QTest::newRow("long text shrinks onto one line") << longLabel << false << false << 70.0 << "shrunk" << true << "";
        QTest::newRow("long html text shrinks") << "<b>Cwestiwn</b> yr wythnos" << false << true << 70.0 << "shrunk" << true << "";
        // The cut falls between words. From "hefyd, a mwy" the last two words go, together with
        // the space before them, and the ellipsis follows the comma directly.
        QTest::newRow("very long text ends in an ellipsis at the floor")
            << veryLong << false << false << 70.0 << "floor" << false << "Cwestiwn yr wythnos, a chwestiwn arall hefyd,\u2026";
        // With no space to wrap at, the word has to break inside itself. The row asks for more
        // than one line and for a width within the box, with all the letters kept.
        QTest::newRow("a word wider than the box breaks")
            << "Cwestiwnyrwythnosachwestiwnarall" << false << false << 70.0 << "shrunk" << false << "";
        // The same label in the same box shrinks when it is not an input. Here it must keep 54 px
        // on one line, although that is wider than the 300 px box.
        QTest::newRow("input field is never shrunk, nor wrapped") << longLabel << true << false << 70.0 << "art" << true << "";
        QTest::newRow("multi-line input wraps at the art's size") << longLabel << true << false << 300.0 << "art" << false << "";
        QTest::newRow("multi-line box wraps instead") << longLabel << false << false << 300.0 << "art" << false << "";
        // Wrapping comes first and shrinking second: this text does not fit in 200 px of height at
        // 54 px, but it does at some size no smaller than the floor, so nothing is cut.
        QTest::newRow("multi-line box shrinks what is too tall") << veryLong << false << false << 200.0 << "shrunk" << false << "";
        QTest::newRow("multi-line box cuts after its last whole line")
            << question << false << false << 200.0 << "floor" << false << "Pa un yw hoff bêl Bramble yn y parc ar fore Sadwrn braf, pan mae Fidget yn cysgu o dan y goeden fawr\u2026";
        // The label's font is already bold, so the markup makes no letter wider and the cut falls
        // at the same word as in the plain row above.
        QTest::newRow("html cut keeps its markup") << "<b>" + question + "</b>" << false << true << 200.0 << "floor" << false
                                                   << "Pa un yw hoff bêl Bramble yn y parc ar fore Sadwrn braf, pan mae Fidget yn cysgu o dan y goeden fawr\u2026";
    }
    void fitsTextToItsBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, input);
        QFETCH(bool, html);
        QFETCH(double, height);
        QFETCH(QString, expect);
        QFETCH(bool, oneLine);
        QFETCH(QString, shown);

        TextFieldDef def = labelDef();
        def.input = input;
        def.html = html;
        // Changing the height leaves the width at 300, so the rows differ in how many lines fit
        // and not in where lines wrap.
        def.box.setHeight(height);
        TextField field(def);
        field.setText(text);

        QCOMPARE(field.artPixelSize(), 54);
        // The width the laid-out lines really use, which can be less than the width the document
        // was given. It is read before the elision is switched further down, which lays the text
        // out again.
        const double width = field.document()->idealWidth();
        if (expect == QLatin1String("art")) {
            QCOMPARE(field.fontPixelSize(), 54);
        } else if (expect == QLatin1String("shrunk")) {
            QVERIFY2(field.fontPixelSize() < 54, qPrintable(QString::number(field.fontPixelSize())));
            // The floor itself is allowed here. "shrunk" means smaller than the art's size with
            // the whole text showing, while "floor" demands exactly the smallest size.
            QVERIFY(field.fontPixelSize() >= floorSize(def));
            QVERIFY2(width <= field.box().width(), qPrintable(QString::number(width)));
            // The smaller line still sits inside the box.
            QVERIFY(field.document()->size().height() <= field.box().height());
        } else {
            QCOMPARE(field.fontPixelSize(), floorSize(def));
        }
        QCOMPARE(laidOutLines(field) == 1, oneLine);
        // The field's text() is compared as plain text, so the tags are taken out of the expected
        // value too: "<b>Cwestiwn</b> yr wythnos" becomes "Cwestiwn yr wythnos".
        const QString whole = html ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
        QCOMPARE(field.text(), shown.isEmpty() ? whole : shown);
        QCOMPARE(field.isElided(), !shown.isEmpty());
        // Input rows are left out because their text stays at the art's size even where it is
        // wider than the box.
        if (!input)
            QVERIFY(!field.overflows());
        if (html && !shown.isEmpty())
            QVERIFY(field.toHtml().contains("font-weight"));

        // Told not to cut, the field keeps the whole text at the floor and says it overflows.
        if (!shown.isEmpty()) {
            field.setElides(false);
            QCOMPARE(field.text(), whole);
            QCOMPARE(field.fontPixelSize(), floorSize(def));
            QVERIFY(field.overflows());
            // Turning the cut back on must start from the whole text and arrive at the same words,
            // so switching back and forth loses nothing.
            field.setElides(true);
            QCOMPARE(field.text(), shown);
        }
    }

    // Typed, then keys pressed, then the clipboard pasted, into a focused input field on a view.
    void inputFieldsTakeTyping_data()
    {
        QTest::addColumn<double>("height"); // of the box: 64 holds one line, 168 several
        QTest::addColumn<QString>("typed");
        // Key and modifiers share one int, as QKeyCombination::toCombined() makes it; the test
        // takes them apart again with the modifier mask.
        QTest::addColumn<QList<int>>("keys"); // key | modifiers
        QTest::addColumn<QString>("pasted");  // empty: no paste
        QTest::addColumn<QString>("expect");
        QTest::addColumn<int>("lines");       // 0: more than one
        QTest::addColumn<int>("start");       // where the first character is: 1 the box's left edge, 0 scrolled out, -1 either

        // 68 characters, far wider than the 570 px box at 38 px. The rows below count from this
        // length: 40 left arrows from the end put the caret at 28, and 40 right arrows from the
        // start put it at 40.
        const QString longAddress = QStringLiteral("bramble.the.dog.fan.club.member@averyveryverylongexampledomain.co.uk");
        const QList<int> none;
        QList<int> homeThenRights{Qt::Key_Home};
        QList<int> lefts;
        for (int i = 0; i < 40; ++i) {
            homeThenRights << Qt::Key_Right;
            lefts << Qt::Key_Left;
        }
        QTest::newRow("a short text starts at the left edge") << 64.0 << "bob@ab.cd" << none << "" << "bob@ab.cd" << 1 << 1;
        QTest::newRow("a long text stays on one line, caret at its end") << 64.0 << longAddress << none << "" << longAddress << 1 << 0;
        QTest::newRow("Home brings the start back") << 64.0 << longAddress << QList<int>{Qt::Key_Home} << "" << longAddress << 1 << 1;
        QTest::newRow("End after Home") << 64.0 << longAddress << QList<int>{Qt::Key_Home, Qt::Key_End} << "" << longAddress << 1 << 0;
        QTest::newRow("right arrows from the start past the box") << 64.0 << longAddress << homeThenRights << "" << longAddress << 1 << 0;
        // The caret goes from 68 back to 28. Whether the first character shows by then depends on
        // how far the field scrolls for a move, so the start is not checked; the caret must still
        // be inside the box.
        QTest::newRow("left arrows back from the end") << 64.0 << longAddress << lefts << "" << longAddress << 1 << -1;
        // The round brackets matter: they make a list of 30 Backspaces, while braces would make a
        // list of two numbers. 68 - 30 leaves 38 characters.
        QTest::newRow("deleting the end of a long text") << 64.0 << longAddress << QList<int>(30, Qt::Key_Backspace) << ""
                                                         << longAddress.left(longAddress.size() - 30) << 1 << -1;
        // The D after Return shows that typing goes on in the same line. Without a modifier the
        // key gives a small d, so "abc" becomes "abcd".
        QTest::newRow("Return inserts nothing") << 64.0 << "abc" << QList<int>{Qt::Key_Return, Qt::Key_D} << "" << "abcd" << 1 << 1;
        QTest::newRow("Shift+Return inserts nothing")
            << 64.0 << "abc" << QList<int>{(Qt::ShiftModifier | Qt::Key_Return).toCombined(), Qt::Key_D} << "" << "abcd" << 1 << 1;
        QTest::newRow("keypad Enter inserts nothing")
            << 64.0 << "abc" << QList<int>{(Qt::KeypadModifier | Qt::Key_Enter).toCombined(), Qt::Key_D} << "" << "abcd" << 1 << 1;
        // A "\r\n" pair counts as one break and gives one space, not two.
        QTest::newRow("pasted lines join with spaces") << 64.0 << "to: " << none << "one\ntwo\r\nthree" << "to: one two three" << 1 << 1;
        // Breaks at the two ends of the paste are dropped, not turned into spaces, so the address
        // stays usable as it is.
        QTest::newRow("a copied address loses its line ends") << 64.0 << "" << none << "\nbob@ab.cd\n" << "bob@ab.cd" << 1 << 1;
        QTest::newRow("blank lines make one space") << 64.0 << "a" << none << "b\n\n\nc" << "ab c" << 1 << 1;
        // U+2028 starts a new line inside a paragraph without making a new block, so counting
        // blocks would not reveal it. It has to become a space as well.
        QTest::newRow("a pasted line separator") << 64.0 << "a" << none << QStringLiteral("b\u2028c") << "ab c" << 1 << 1;
        QTest::newRow("a long paste scrolls to its end") << 64.0 << "" << none << longAddress + "\n" << longAddress << 1 << 0;
        // The space after the first 40 characters gives the text a place to wrap. The start value
        // stays 1 because a field of several lines does not scroll sideways.
        QTest::newRow("multi-line input wraps") << 168.0 << longAddress.left(40) + " " + longAddress << none << ""
                                               << longAddress.left(40) + " " + longAddress << 0 << 1;
        // In a taller box Return does start a new paragraph, which text() gives back as "\n".
        QTest::newRow("multi-line input takes Return") << 168.0 << "abc" << QList<int>{Qt::Key_Return, Qt::Key_D} << ""
                                                      << "abc\nd" << 2 << 1;
        const QString story = QStringLiteral("Woof woof, my dog likes the park and the beach and the garden. ").repeated(5);
        // The start value 1 concerns the horizontal position alone. The first line may have
        // scrolled out at the top while its left edge still matches the box's.
        QTest::newRow("multi-line input follows the typing down") << 168.0 << story << none << "" << story << 0 << 1;
        QTest::newRow("back to the top with Ctrl+Home")
            << 168.0 << story << QList<int>{(Qt::ControlModifier | Qt::Key_Home).toCombined()} << "" << story << 0 << 1;
        QTest::newRow("a long paste into several lines shows its end") << 168.0 << "" << none << story << story << 0 << 1;
    }
    void inputFieldsTakeTyping()
    {
        QFETCH(double, height);
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, expect);
        QFETCH(int, lines);
        QFETCH(int, start);

        // The scene is declared before the view, so it is destroyed after it. It owns the field
        // once addItem() has run, and for that reason the field is made with new and not deleted
        // here.
        QGraphicsScene scene(0, 0, 1920, 1080);
        auto *field = new TextField(inputDef(height));
        scene.addItem(field);
        // Placed the way a clip places its parts: moved to the box, then the part's own transform.
        field->setTransform(QTransform::fromTranslate(812, 734) * QTransform::fromScale(0.8, 0.8));
        QGraphicsView view(&scene);
        view.resize(1200, 800);
        view.show();
        QApplication::setActiveWindow(&view);
        view.setFocus();
        // Keys reach the field by way of the active window, the view and the scene's focus item.
        // Typing before the window is active could lose the first letters.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        scene.setFocusItem(field, Qt::MouseFocusReason);
        QVERIFY(field->hasFocus());
        // Taken before anything is typed. Scrolling may move the text but not the box, and this is
        // the position it is compared with afterwards.
        const QRectF boxOnScene = field->mapRectToScene(field->box());

        QTest::keyClicks(&view, typed);
        // The mask covers the top seven bits. Ctrl+Home is 0x04000000 | 0x01000010 = 0x05000010;
        // the mask leaves 0x04000000 as the modifier, and its complement leaves 0x01000010 as the
        // key.
        for (int key : keys)
            QTest::keyClick(&view, Qt::Key(key & ~Qt::KeyboardModifierMask), Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keySequence(&view, QKeySequence::Paste);
        }

        QCOMPARE(field->text(), expect);
        if (lines > 0)
            QCOMPARE(laidOutLines(*field), lines);
        else
            QVERIFY(laidOutLines(*field) > 1);
        QCOMPARE(field->fontPixelSize(), 38);
        // The box stays where the art put it, and the caret shows inside it.
        QCOMPARE(field->mapRectToScene(field->box()), boxOnScene);
        // As the input method sees it (the scene's answer is the focus item's, in scene coordinates).
        const QRectF caret = scene.inputMethodQuery(Qt::ImCursorRectangle).toRectF();
        // Both edges are compared, so the whole width of the caret must lie in the box. The 0.01
        // allows for rounding in the mapping through the 0.8 scale.
        QVERIFY2(caret.left() >= boxOnScene.left() - 0.01 && caret.right() <= boxOnScene.right() + 0.01,
                 qPrintable(QStringLiteral("caret %1..%2, box %3..%4").arg(caret.left()).arg(caret.right()).arg(boxOnScene.left()).arg(boxOnScene.right())));
        QVERIFY(caret.top() >= boxOnScene.top() - 0.01);
        QVERIFY2(caret.bottom() <= boxOnScene.bottom() + 0.01,
                 qPrintable(QStringLiteral("caret %1..%2, box %3..%4").arg(caret.top()).arg(caret.bottom()).arg(boxOnScene.top()).arg(boxOnScene.bottom())));
        // A box of several lines scrolls down only as far as the caret needs.
        if (height > 100)
            QVERIFY(field->scrollY() <= std::max(0.0, field->document()->size().height() - field->box().height()) + 0.01);
        // The transform moves and scales without turning, so the y passed in has no effect on the
        // x that comes out.
        const double left = field->mapToScene(QPointF(textLeft(*field), 0)).x();
        if (start == 1)
            QCOMPARE(left, boxOnScene.left());
        else if (start == 0)
            QVERIFY2(left < boxOnScene.left() - 1, qPrintable(QString::number(left - boxOnScene.left())));
    }

    // The box takes presses where it shows, also over text scrolled in from beyond the
    // unscrolled document's edge, and the caret goes under the press.
    void aPressOnAScrolledFieldPutsTheCaretThere()
    {
        QGraphicsScene scene(0, 0, 1920, 1080);
        auto *field = new TextField(inputDef(64));
        scene.addItem(field);
        // The left factor is applied first: the field is moved, then everything is scaled. A box
        // of 570 by 64 therefore covers 456 by 51.2 in the scene.
        field->setTransform(QTransform::fromTranslate(812, 734) * QTransform::fromScale(0.8, 0.8));
        QGraphicsView view(&scene);
        view.resize(1200, 800);
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        const QRectF boxOnScene = field->mapRectToScene(field->box());
        // The scene is larger than the window, so the box is brought into view before any press is
        // mapped to a pixel. A press outside the viewport would test nothing.
        view.centerOn(boxOnScene.center());
        scene.setFocusItem(field, Qt::MouseFocusReason);
        QTest::keyClicks(&view, QStringLiteral("bramble.the.dog.fan.club.member@averyveryverylongexampledomain.co.uk"));
        // A precondition of the test: with no scroll, a press would land on text in its ordinary
        // place and the mapping of scrolled text would go untested.
        QVERIFY(field->scroll() > 0);

        // Across the box, and low in it, below the line of text.
        const QList<QPointF> presses{{0.25, 0.5}, {0.75, 0.5}, {0.5, 0.95}};
        // The points are fractions of the box, so {0.25, 0.5} is 114 scene units from its left
        // edge, and 0.95 of the height is 48.6 of 51.2 units down.
        for (const QPointF &at : presses) {
            const QPointF press(boxOnScene.left() + at.x() * boxOnScene.width(), boxOnScene.top() + at.y() * boxOnScene.height());
            // A graphics view takes mouse events on its viewport, not on itself. mapFromScene()
            // rounds to whole pixels, one reason why the caret is compared with a tolerance, 30.4
            // units here.
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(press));
            QVERIFY(field->hasFocus());
            const QRectF caret = scene.inputMethodQuery(Qt::ImCursorRectangle).toRectF();
            // Within a character of the press (38 px at 0.8).
            QVERIFY2(std::abs(caret.center().x() - press.x()) < 0.8 * 38,
                     qPrintable(QStringLiteral("caret at %1, press at %2").arg(caret.center().x()).arg(press.x())));
            QCOMPARE(field->mapRectToScene(field->box()), boxOnScene);
        }
        // Left of the box lies text scrolled out of sight: a press there is not the field's.
        const int caretAt = field->textCursor().position();
        // Taken together with the caret's position before the outside press, because the presses
        // in the loop may have changed both.
        const double scroll = field->scroll();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(boxOnScene.left() - 20, boxOnScene.center().y()));
        QCOMPARE(field->textCursor().position(), caretAt);
        QCOMPARE(field->scroll(), scroll);
    }

    // An input takes at most its byte limit of UTF-8: typing and pasting past it stop there,
    // never halfway through a character.
    void inputsStopAtTheirByteLimit_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expect");
        QTest::newRow("typing stops at the limit") << 168.0 << "abcdefghijkl" << "" << "abcdefghij";
        // Nine letters take 9 bytes and the last letter needs two: 9 + 2 = 11 is past 10, so it is
        // refused whole and one byte stays unused.
        QTest::newRow("a two-byte letter that would not fit") << 168.0 << "abcdefghi\u0175" << "" << "abcdefghi";
        // Three of these characters make 9 bytes; a fourth would make 12.
        QTest::newRow("three-byte characters") << 64.0 << QStringLiteral("\u20ac\u20ac\u20ac\u20ac") << "" << QStringLiteral("\u20ac\u20ac\u20ac");
        // "ab" leaves room for 8 bytes, so the first 8 of the 14 pasted letters go in and the rest
        // are dropped, instead of the whole paste being refused.
        QTest::newRow("a paste is cut at its end") << 168.0 << "ab" << "cdefghijklmnop" << "abcdefghij";
        // This character takes 4 bytes in UTF-8 and two QChars in a QString. After 7 letters 3
        // bytes are left, so neither half may go in. It is pasted because the typing loop sends
        // one QChar at a time and would split the pair.
        QTest::newRow("a character outside the basic plane stays whole") << 168.0 << "abcdefg" << QStringLiteral("\U0001F436") << "abcdefg";
    }
    void inputsStopAtTheirByteLimit()
    {
        QFETCH(double, height);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, expect);
        QGraphicsScene scene;
        auto *field = new TextField(inputDef(height));
        field->setMaxBytes(10);
        scene.addItem(field);
        QGraphicsView view(&scene);
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        scene.setFocusItem(field, Qt::MouseFocusReason);
        // Key events carrying the characters (QTest's key clicks take ASCII only).
        for (const QChar ch : typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            // sendEvent() delivers the event before it returns, so an event on the stack is
            // enough.
            QApplication::sendEvent(&view, &press);
        }
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keySequence(&view, QKeySequence::Paste);
        }
        QCOMPARE(field->text(), expect);
        // The limit counts encoded bytes, not characters, so the text is measured after conversion
        // to UTF-8.
        QVERIFY(field->text().toUtf8().size() <= 10);
        // Deleting makes room again.
        QTest::keyClick(&view, Qt::Key_Backspace);
        // "abcdefghij" without its last letter is 9 bytes, and the "z" fills it to 10 again. A
        // field that stayed locked after reaching its limit would fail here.
        QTest::keyClicks(&view, "z");
        QVERIFY(field->text().endsWith('z'));
    }

    // Turning the pasted line break into a space has to belong to the same undo step as the paste.
    // As a step of its own, the first undo would bring the break back and leave two paragraphs in
    // a field of one line.
    void undoingAPasteLeavesNoLineBreak()
    {
        QGraphicsScene scene;
        auto *field = new TextField(inputDef(64));
        scene.addItem(field);
        QGraphicsView view(&scene);
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        scene.setFocusItem(field, Qt::MouseFocusReason);
        QTest::keyClicks(&view, QStringLiteral("ab"));
        QGuiApplication::clipboard()->setText(QStringLiteral("c\nd"));
        QTest::keySequence(&view, QKeySequence::Paste);
        QCOMPARE(field->text(), QStringLiteral("abc d"));
        QTest::keySequence(&view, QKeySequence::Undo);
        QCOMPARE(field->text(), QStringLiteral("ab"));
        QTest::keySequence(&view, QKeySequence::Redo);
        QCOMPARE(field->text(), QStringLiteral("abc d"));
        // Asks the document itself: a break that came back with the redo would show as a second
        // block.
        QCOMPARE(field->document()->blockCount(), 1);
    }

    // Each new text must be fitted from the art's size. Starting from the size of the last fit
    // would leave "Gwylio" small after the longer label.
    void aShorterTextGetsTheArtsSizeBack()
    {
        TextField field(labelDef());
        field.setText(QStringLiteral("Cwestiwn yr wythnos"));
        QVERIFY(field.fontPixelSize() < 54);
        field.setText(QStringLiteral("Gwylio"));
        QCOMPARE(field.fontPixelSize(), 54);
        QCOMPARE(laidOutLines(field), 1);
    }

    void theArtsOwnTextIsFittedToo()
    {
        TextFieldDef def = labelDef();
        // This text reaches the field through its constructor, with no call to setText(), so the
        // fit has to happen there too.
        def.text = QStringLiteral("Cwestiwn yr wythnos");
        TextField field(def);
        QVERIFY(field.fontPixelSize() < 54);
        QVERIFY(field.document()->idealWidth() <= field.box().width());
    }

    // A box that centres its text vertically (a label in a pill): at the art's size, shrunk onto
    // two lines and cut at the floor, the lines sit in the middle of the box's height.
    void aMiddleBoxCentresItsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line at the art's size") << "Anfon" << 1;
        QTest::newRow("shrunk onto two lines") << "Mynd am dro hir yn y goedwig ac wedyn nofio yn yr afon" << 2;
        QTest::newRow("cut at the floor")
            << "Mynd am dro hir yn y goedwig ac wedyn nofio yn yr afon, wedyn cysgu o flaen y tân drwy'r prynhawn i gyd" << 2;
    }
    void aMiddleBoxCentresItsLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        TextFieldDef def = labelDef();
        def.box = QRectF(-230, -44, 528, 80);
        def.size = 48;
        // Both directions share one flags value. The vertical part has to be handled by the field,
        // since the document's own option is expected to hold the horizontal part alone, as
        // checked at the end.
        def.align = Qt::AlignHCenter | Qt::AlignVCenter;
        TextField field(def);
        field.setText(text);
        QCOMPARE(laidOutLines(field), lines);
        QVERIFY(!field.overflows());
        // Starts as a null rectangle, which a union ignores, so the result spans the lines alone
        // and is not stretched to the origin. Line rectangles are relative to their block's layout
        // and are shifted by its position before they are joined.
        QRectF laidOut;
        for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next())
            for (int i = 0; i < block.layout()->lineCount(); ++i)
                laidOut |= block.layout()->lineAt(i).rect().translated(block.layout()->position());
        // Heights are measured from the top of the box, so its -44 offset plays no part: for a
        // height of 80 the middle of the lines must lie between 39 and 41.
        QVERIFY2(std::abs(laidOut.center().y() - field.box().height() / 2) < 1,
                 qPrintable(QStringLiteral("lines %1-%2 in a box of %3").arg(laidOut.top()).arg(laidOut.bottom()).arg(field.box().height())));
        // Still centred across, as the art says.
        QCOMPARE(field.document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    }

    // An auto-sizing field changes its box to suit the text instead of changing the text to suit
    // the box, so neither shrinking nor cutting may take place.
    void anAutoSizingFieldGrowsDownwardsKeepingItsLeftEdge()
    {
        TextFieldDef def = labelDef();
        def.align = Qt::AlignLeft;
        TextField field(def);
        field.setPos(-150, 140);
        field.setAutoSize(true);
        QString text;
        // 40 times 11 characters make 440, far more than the 70 px high box could show at 54 px.
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("Woof woof! ");
        field.setText(text);
        // Every line shows: the box is as tall as the wrapped text, at the art's size.
        QCOMPARE(field.fontPixelSize(), 54);
        QVERIFY(laidOutLines(field) > 5);
        QCOMPARE(field.box().height(), field.document()->size().height());
        // The rectangle still starts at 0,0 and is 300 wide, so the growth went into the height
        // alone; the unchanged position checked next means that the growth is downwards.
        QCOMPARE(field.boundingRect(), QRectF(0, 0, 300, field.document()->size().height()));
        QCOMPARE(field.pos(), QPointF(-150, 140));
        // A short text takes it back up to one line.
        field.setText(QStringLiteral("Woof"));
        // The height must follow the text both ways; a box that could only grow would keep the
        // height of the long text here.
        QCOMPARE(laidOutLines(field), 1);
        QCOMPARE(field.box().height(), field.document()->size().height());
    }
};

// Supplies main() with the application object that the fonts, the clipboard and the views need.
// The .moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTextField)
#include "tst_textfield.moc"
