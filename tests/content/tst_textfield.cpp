#include "content/TextField.h"
#include "platform/Fonts.h"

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
    int lines = 0;
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

int floorSize(const TextFieldDef &def)
{
    return int(std::ceil(def.size * TextField::MIN_SHRINK));
}

} // namespace

// Single-line fields shrink a text that is too wide for their box, so a label sent later by
// the server still shows whole; other fields keep the art's size.
class TestTextField : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Fonts::registerEmbeddedFonts(); }

    void fitsTextToItsBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("input");
        QTest::addColumn<bool>("html");
        QTest::addColumn<double>("height"); // of the box
        QTest::addColumn<QString>("expect"); // "art", "shrunk" or "floor"
        QTest::addColumn<bool>("oneLine");   // else it wraps

        const QString longLabel = QStringLiteral("Cwestiwn yr wythnos");
        QTest::newRow("short text keeps the art's size") << "Anfon" << false << false << 70.0 << "art" << true;
        QTest::newRow("empty text keeps the art's size") << "" << false << false << 70.0 << "art" << true;
        QTest::newRow("long text shrinks onto one line") << longLabel << false << false << 70.0 << "shrunk" << true;
        QTest::newRow("long html text shrinks") << "<b>Cwestiwn</b> yr wythnos" << false << true << 70.0 << "shrunk" << true;
        QTest::newRow("very long text stops at the floor")
            << "Cwestiwn yr wythnos, a chwestiwn arall hefyd, a mwy" << false << false << 70.0 << "floor" << false;
        QTest::newRow("input field is never shrunk") << longLabel << true << false << 70.0 << "art" << false;
        QTest::newRow("multi-line box wraps instead") << longLabel << false << false << 300.0 << "art" << false;
    }
    void fitsTextToItsBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, input);
        QFETCH(bool, html);
        QFETCH(double, height);
        QFETCH(QString, expect);
        QFETCH(bool, oneLine);

        TextFieldDef def = labelDef();
        def.input = input;
        def.html = html;
        def.box.setHeight(height);
        TextField field(def);
        field.setText(text);

        QCOMPARE(field.artPixelSize(), 54);
        const double width = field.document()->idealWidth();
        if (expect == QLatin1String("art")) {
            QCOMPARE(field.fontPixelSize(), 54);
        } else if (expect == QLatin1String("shrunk")) {
            QVERIFY2(field.fontPixelSize() < 54, qPrintable(QString::number(field.fontPixelSize())));
            QVERIFY(field.fontPixelSize() >= floorSize(def));
            QVERIFY2(width <= field.box().width(), qPrintable(QString::number(width)));
            // The smaller line still sits inside the box.
            QVERIFY(field.document()->size().height() <= field.box().height());
        } else {
            QCOMPARE(field.fontPixelSize(), floorSize(def));
        }
        QCOMPARE(laidOutLines(field) == 1, oneLine);
        QCOMPARE(field.text(), html ? QTextDocumentFragment::fromHtml(text).toPlainText() : text);
    }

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
        def.text = QStringLiteral("Cwestiwn yr wythnos");
        TextField field(def);
        QVERIFY(field.fontPixelSize() < 54);
        QVERIFY(field.document()->idealWidth() <= field.box().width());
    }

    void anAutoSizingFieldGrowsDownwardsKeepingItsLeftEdge()
    {
        TextFieldDef def = labelDef();
        def.align = Qt::AlignLeft;
        TextField field(def);
        field.setPos(-150, 140);
        field.setAutoSize(true);
        QString text;
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("Woof woof! ");
        field.setText(text);
        // Every line shows: the box is as tall as the wrapped text, at the art's size.
        QCOMPARE(field.fontPixelSize(), 54);
        QVERIFY(laidOutLines(field) > 5);
        QCOMPARE(field.box().height(), field.document()->size().height());
        QCOMPARE(field.boundingRect(), QRectF(0, 0, 300, field.document()->size().height()));
        QCOMPARE(field.pos(), QPointF(-150, 140));
        // A short text takes it back up to one line.
        field.setText(QStringLiteral("Woof"));
        QCOMPARE(laidOutLines(field), 1);
        QCOMPARE(field.box().height(), field.document()->size().height());
    }
};

QTEST_MAIN(TestTextField)
#include "tst_textfield.moc"
