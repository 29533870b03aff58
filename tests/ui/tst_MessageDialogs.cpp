/*
 * Exercises the confirm, terms and no-connection dialogs on a test stage, using the shipped art
 * and texts. A dialog is made by kind, given its text and options if it takes them, and placed on
 * a screen; clicks or direct presses then drive it, and a listener on its signal collects the
 * answers in m_fired. Fonts, library and language are loaded once for the whole class, while the
 * stage and the screen are made again for each row. The last test places the dialog on a
 * StateManager screen instead, to see what happens when that screen is replaced.
 */
#include "core/DisplayValues.h"
#include "common/LibraryFixture.h"
#include "common/StageFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/ScreenClass.h"
#include "core/State.h"
#include "core/StateManager.h"
#include "platform/display/Fonts.h"
#include "ui/ConfirmMessage.h"
#include "ui/InternetConfirm.h"
#include "ui/TandCMessage.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>
#include <memory>

// Has no content of its own: StateManager::state<T>() picks a screen by type, so the replacement
// test needs two distinct types.
class OwnerScreen : public State
{
    Q_OBJECT
};

// The screen that takes the place of OwnerScreen while a dialog is still open there.
class OtherScreen : public State
{
    Q_OBJECT
};

namespace {

using Kind = QString; // "confirm", "tandc" or "internet"

// The result has no parent yet, so it belongs to the caller until it is added to a screen. A kind
// other than "internet" or "tandc" gives a ConfirmMessage.
MessageDialog *makeDialog(const Kind &kind)
{
    if (kind == "internet")
        return new InternetConfirm;
    return kind == "tandc" ? new TandCMessage : new ConfirmMessage;
}

// The no-connection dialog is not a ConfirmMessage: the cast gives null, the options are ignored
// and the dialog keeps the text it set itself. The terms go in as markup, the confirm text as a
// plain string.
void build(MessageDialog *dialog, const Kind &kind, bool only_one = false, bool positive = false, int custom_color = 0)
{
    if (auto *message = qobject_cast<ConfirmMessage *>(dialog))
        message->create_message(kind == "tandc" ? Lang::markup("tandc") : QString("Saved!"), only_one, positive, custom_color);
}

Clip *button(MessageDialog *dialog, const char *name)
{
    return dialog->window()->button(name);
}

// Walks the whole tree below the item, adding a field before the fields beneath it. Hidden items
// are included. The cast has to be dynamic_cast because a QGraphicsItem need not be a QObject.
void collectTextFields(QGraphicsItem *item, QList<TextField *> &into)
{
    if (auto *field = dynamic_cast<TextField *>(item))
        into << field;
    for (QGraphicsItem *child : item->childItems())
        collectTextFields(child, into);
}

QList<TextField *> textFieldsIn(QGraphicsItem *item)
{
    QList<TextField *> fields;
    collectTextFields(item, fields);
    return fields;
}

// The middle of a button on the screen.
QPointF centreOf(Clip *clip)
{
    // Mapping through the scene transform takes in the scale and position of every parent, so the
    // point can be passed straight to stage().click().
    return clip->sceneTransform().mapRect(clip->bounds()).center();
}

} // namespace

class TestMessageDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<StageFixture> m_fixture;
    // Made in init() and deleted by hand in cleanup(). A test that swaps the stage must also put a
    // new screen here.
    DisplayObject *m_screen = nullptr;
    // Results in the order they fired, so a signal that fires twice shows up as a second entry.
    QStringList m_fired;

    Stage &stage() { return m_fixture->stage(); }

    // A dialog on a screen of the given size, its signal recorded.
    MessageDialog *open(const Kind &kind, bool only_one = false, bool positive = false, int custom_color = 0)
    {
        MessageDialog *dialog = makeDialog(kind);
        // The listener goes on before the dialog is built and shown, so a signal fired during
        // either step would be recorded too.
        dialog->signal.add([this](const QString &result) { m_fired << result; });
        build(dialog, kind, only_one, positive, custom_color);
        m_screen->addChild(dialog);
        return dialog;
    }

private slots:
    void initTestCase()
    {
        // The tests measure laid-out text, and without these fonts Qt would measure with a
        // substitute.
        Fonts::registerEmbeddedFonts();
        QVERIFY(LibraryFixture::loadShipped());
        // Qt Test calls a test's _data function before init() runs for its rows, and those
        // functions read Lang::text(), so the language has to be settled here.
        Lang::setLanguage(Lang::LANG_EN);
    }

    void cleanupTestCase()
    {
        AssetLibraryManager::destroy();
        Lang::resetForTesting();
    }

    void init()
    {
        // These must agree with the size given to the fixture, since the window is expected to
        // cover that whole area.
        DisplayValues::stageWidth = 1024;
        DisplayValues::stageHeight = 768;
        m_fixture = std::make_unique<StageFixture>(QSize(1024, 768));
        m_screen = new DisplayObject;
        stage().addChild(m_screen);
        m_fired.clear();
    }

    void cleanup()
    {
        // The screen goes first, while the stage it stands on still exists; in the other order
        // m_screen could be left dangling.
        delete m_screen;
        m_fixture.reset();
    }

    // The window covers the screen and carries the text; the two builders set it plain or
    // as HTML (the terms keep their line break).
    void windowCoversTheScreenWithTheText_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("paragraphs");
        QTest::newRow("confirm") << Kind("confirm") << "GenericMessage" << "Saved!" << 1;
        // The terms are recognised by their first 20 characters, and their one line break shows up
        // as a count of 2.
        QTest::newRow("terms") << Kind("tandc") << "TandCMC" << Lang::text("tandc").left(20) << 2;
        QTest::newRow("no connection") << Kind("internet") << "GenericMessage" << Lang::text("internet_confirm") << 1;
    }

    void windowCoversTheScreenWithTheText()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, symbol);
        QFETCH(QString, text);
        QFETCH(int, paragraphs);
        MessageDialog *dialog = open(kind);
        QCOMPARE(dialog->window()->symbolName(), symbol);
        QCOMPARE(dialog->window()->parentItem(), dialog);
        const QRectF covered = dialog->window()->sceneTransform().mapRect(dialog->window()->bounds());
        QVERIFY(covered.contains(QRectF(0, 0, 1024, 768)));
        TextField *field = dialog->window()->textField("message_txt");
        QVERIFY(field->text().startsWith(text));
        // A break may come back as a newline or as U+2028, the line separator Qt uses for an HTML
        // break. One break gives two pieces; "Saved!" gives one.
        QCOMPARE(int(field->text().split(QRegularExpression("[\\n\\x{2028}]")).size()), paragraphs);
        // A literal tag here would mean that markup had been set as plain text.
        QVERIFY(!field->text().contains("<br"));
        // Touches anywhere on the screen land on the dialog, not on the screen below.
        for (QPointF at : {QPointF(5, 5), QPointF(512, 384), QPointF(1019, 763)}) {
            // The points are the middle and 5 px in from two opposite corners: 1019 = 1024 - 5 and
            // 763 = 768 - 5.
            DisplayObject *target = stage().targetAt(at);
            QVERIFY(target);
            QVERIFY(dialog->isAncestorOf(target));
        }
    }

    // Every text a dialog shows, in both languages, on the smallest screen: no text field's
    // text is cut, wider or taller than its box, and the buttons stand below the message.
    void everyTextShowsWhole_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("language");
        // Eight texts in two languages give 16 rows, and the overlong one added at the end makes
        // 17.
        const QList<std::pair<Kind, QString>> texts = {
            {"confirm", "sticker_error_support"}, {"confirm", "sticker_error_camera"}, {"confirm", "sticker_saved"},
            {"confirm", "email_success"},         {"confirm", "email_failed"},         {"confirm", "video_feed_error"},
            {"tandc", "tandc"},                   {"internet", "internet_confirm"},
        };
        for (const QString &language : {Lang::LANG_CY, Lang::LANG_EN}) {
            for (const auto &[kind, key] : texts)
                QTest::newRow(qPrintable(language + " " + key)) << kind << key << language;
        }
        // Longer than the box holds at the smallest readable size: the box grows instead.
        QTest::newRow("a text too long for the box") << Kind("confirm") << "" << Lang::LANG_EN;
    }
    void everyTextShowsWhole()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, key);
        QFETCH(QString, language);
        // init() has already prepared 1024 x 768, so the stage, the sizes and the screen are all
        // replaced before the dialog is made.
        m_fixture = std::make_unique<StageFixture>(QSize(800, 480));
        DisplayValues::stageWidth = 800;
        DisplayValues::stageHeight = 480;
        m_screen = new DisplayObject;
        stage().addChild(m_screen);
        // Has to come before makeDialog(), because the no-connection dialog fetches its own text
        // and is never handed the one chosen below.
        Lang::setLanguage(language);
        // A row without a key uses the support text three times over. The terms need their markup;
        // the others are plain text.
        const QString text = key.isEmpty() ? Lang::text("sticker_error_support").repeated(3)
                             : kind == "tandc"  ? Lang::markup(key)
                                                : Lang::text(key);
        QVERIFY(!text.isEmpty());

        MessageDialog *dialog = makeDialog(kind);
        // Calls create_message() directly because build() has fixed texts. Only email_failed is
        // shown with both buttons; the other messages use one-button mode.
        if (auto *message = qobject_cast<ConfirmMessage *>(dialog))
            message->create_message(text, key != "email_failed", false);
        m_screen->addChild(dialog);
        // Restored before the checks on the dialog, because a failing check returns at once and
        // would leave later tests in the wrong language.
        Lang::setLanguage(Lang::LANG_EN);

        const QList<TextField *> fields = textFieldsIn(dialog->window());
        QVERIFY(!fields.isEmpty());
        for (TextField *field : fields) {
            // idealWidth() is the width the lines really use, whereas the document's own width may
            // simply be the one it was told to wrap at.
            const QSizeF laidOut(field->document()->idealWidth(), field->document()->size().height());
            // Half a pixel is allowed for rounding: in a box 300 wide, text of 300.5 still passes.
            QVERIFY2(laidOut.width() <= field->box().width() + 0.5 && laidOut.height() <= field->box().height() + 0.5,
                     qPrintable(QString("%1: %2 x %3 in a box of %4 x %5").arg(field->name()).arg(laidOut.width())
                                    .arg(laidOut.height()).arg(field->box().width()).arg(field->box().height())));
            QVERIFY2(!field->isElided(), qPrintable(field->text()));
            // The terms are left out because the field holds their text without the markup that
            // was passed in.
            if (field->name() == "message_txt" && kind != "tandc")
                QCOMPARE(field->text(), text);
            // Text may be shrunk to fit, but not below the field's own minimum.
            QVERIFY(field->fontPixelSize() >= field->minimumFitSize());
        }
        // The message's lines end above the buttons.
        TextField *message = dialog->window()->textField("message_txt");
        // The rectangle starts at the box's corner but has the size of the text, so the buttons
        // are measured against the lines themselves and not against the box.
        const QRectF lines = message->mapRectToScene(QRectF(message->box().topLeft(), message->document()->size()));
        for (const char *name : {"confirm_btn", "back_btn"}) {
            Clip *button = dialog->window()->button(name);
            if (button->isVisible())
                QVERIFY2(button->sceneTransform().mapRect(button->bounds()).top() >= lines.bottom(), name);
        }
    }

    // One-button mode and the confirm button's colour frames.
    void buttons_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("only_one");
        QTest::addColumn<bool>("positive");
        QTest::addColumn<int>("custom_color");
        QTest::addColumn<int>("frame");
        // The no-connection dialog is left out because build() passes it none of these options.
        for (Kind kind : {Kind("confirm"), Kind("tandc")}) {
            auto name = [&](const char *what) { return qPrintable(QString("%1, %2").arg(kind, what)); };
            // With custom_color 0 the frame follows positive: 1 for plain, 2 for positive. Any
            // other value in the table is itself the frame, so 3 wins even when positive is true.
            QTest::newRow(name("two, plain")) << kind << false << false << 0 << 1;
            QTest::newRow(name("two, positive")) << kind << false << true << 0 << 2;
            QTest::newRow(name("one, positive")) << kind << true << true << 0 << 2;
            QTest::newRow(name("custom 3 beats positive")) << kind << true << true << 3 << 3;
            QTest::newRow(name("custom 5")) << kind << false << false << 5 << 5;
        }
    }

    void buttons()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, only_one);
        QFETCH(bool, positive);
        QFETCH(int, custom_color);
        QFETCH(int, frame);
        MessageDialog *dialog = open(kind, only_one, positive, custom_color);
        Clip *confirm = button(dialog, "confirm_btn");
        Clip *back = button(dialog, "back_btn");
        QCOMPARE(confirm->currentFrame(), frame);
        QCOMPARE(back->isVisible(), !only_one);
        if (only_one) {
            // A lone confirm button moves to the middle, cut to a whole pixel: a width of 1025
            // would give 512.5 and so 512.
            QCOMPARE(confirm->x(), std::trunc(dialog->window()->bounds().width() / 2));
            // The back button's place takes no press: nothing fires.
            stage().click(centreOf(back));
            QVERIFY(m_fired.isEmpty());
            // The click must not have dismissed the dialog silently either.
            QVERIFY(dialog->isOnStage());
        }
    }

    // Each press fires once and the dialog goes away; presses after the first, on either
    // button, fire nothing.
    void pressesFireOnce_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("fired");
        QTest::addColumn<bool>("staysOpen");
        for (Kind kind : {Kind("confirm"), Kind("tandc"), Kind("internet")}) {
            // A press leaves the no-connection dialog on the stage; the other two go away by
            // themselves.
            const bool stays = kind == "internet";
            auto name = [&](const char *what) { return qPrintable(QString("%1, %2").arg(kind, what)); };
            // Mind the crossed names: confirm_btn answers "button_two" and back_btn answers
            // "button_one".
            QTest::newRow(name("confirm")) << kind << QStringList{"confirm_btn"} << "button_two" << stays;
            QTest::newRow(name("back")) << kind << QStringList{"back_btn"} << "button_one" << stays;
            QTest::newRow(name("two quick presses")) << kind << QStringList{"confirm_btn", "confirm_btn"} << "button_two" << stays;
            QTest::newRow(name("both buttons")) << kind << QStringList{"back_btn", "confirm_btn"} << "button_one" << stays;
        }
    }

    void pressesFireOnce()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, presses);
        QFETCH(QString, fired);
        QFETCH(bool, staysOpen);
        // A QPointer turns null when the dialog is deleted, which the checks after the presses
        // rely on.
        QPointer<MessageDialog> dialog = open(kind);
        // The places are worked out before the first click, since that click may take the dialog
        // and its buttons away. The second click then lands on the same spot, whatever is there.
        QList<QPointF> places;
        for (const QString &name : presses)
            places << centreOf(button(dialog, qPrintable(name)));
        // The signal fires while the dialog is still in place.
        bool placedWhenFired = false;
        dialog->signal.add([&](const QString &) { placedWhenFired = dialog && dialog->isOnStage(); });
        for (QPointF at : places)
            stage().click(at);
        QCOMPARE(m_fired, QStringList{fired});
        QVERIFY(placedWhenFired);
        // The dialog is still in place while its signal fires, so time has to move on before its
        // absence can be judged.
        m_fixture->advance(100);
        // Deleted and merely off the stage both count as closed; testing the pointer first keeps
        // isOnStage() from being called on null.
        QCOMPARE(bool(dialog) && dialog->isOnStage(), staysOpen);
        if (dialog) {
            // Unhooked: a press delivered straight to the buttons changes nothing.
            button(dialog, "confirm_btn")->deliverPress({});
            button(dialog, "back_btn")->deliverPress({});
            QCOMPARE(m_fired.size(), 1);
        }
    }

    // The owner's screen is replaced while the dialog is open: nothing fires and the dialog
    // keeps no listener (the no-connection dialog leaves its signal to the owner).
    void screenReplacedFiresNothing_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("listenersLeft");
        QTest::newRow("confirm") << Kind("confirm") << 0;
        QTest::newRow("tandc") << Kind("tandc") << 0;
        // The one listener left is the recorder this test adds below.
        QTest::newRow("internet") << Kind("internet") << 1;
    }

    void screenReplacedFiresNothing()
    {
        QFETCH(Kind, kind);
        QFETCH(int, listenersLeft);
        StateManager::destroy();
        StateManager::init(&stage(), {ScreenClass::of<OwnerScreen>(), ScreenClass::of<OtherScreen>()});
        StateManager::state<OwnerScreen>();
        // open() would put the dialog on m_screen, but here it has to be a child of the
        // StateManager's current screen to be purged with it.
        MessageDialog *dialog = makeDialog(kind);
        dialog->signal.add([this](const QString &result) { m_fired << result; });
        build(dialog, kind);
        StateManager::current()->addChild(dialog);
        // Both buttons are fetched while the dialog is still whole, so they can be pressed after
        // the purge without going through its window.
        Clip *confirm = button(dialog, "confirm_btn");
        Clip *back = button(dialog, "back_btn");
        StateManager::state<OtherScreen>();
        QVERIFY(dialog->isPurged());
        QCOMPARE(dialog->signal.count(), listenersLeft);
        // A click on the stage could no longer reach these buttons, so the presses are delivered
        // directly. This comes before time advances, as the purged objects may be deleted then.
        confirm->deliverPress({});
        back->deliverPress({});
        QVERIFY(m_fired.isEmpty());
        m_fixture->advance(100);
        // Done before cleanup() takes away the stage that StateManager was given.
        StateManager::destroy();
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT classes are defined in
// this .cpp and not in a header.
QTEST_MAIN(TestMessageDialogs)
#include "tst_MessageDialogs.moc"
