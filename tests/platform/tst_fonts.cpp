#include "platform/display/Fonts.h"

#include <QFontInfo>
#include <QRawFont>
#include <QTest>

class TestFonts : public QObject
{
    Q_OBJECT
private slots:
    // The embedded font answers both for its own name and for the race overlay's family.
    void embeddedFontResolves_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("own name") << "Comic Neue";
        QTest::newRow("overlay family") << "GoodDog Plain";
    }
    void embeddedFontResolves()
    {
        QFETCH(QString, family);
        Fonts::registerEmbeddedFonts();
        QFont font(family);
        font.setBold(true);
        QCOMPARE(QFontInfo(font).family(), Fonts::FAMILY);
        QVERIFY(QFontInfo(font).bold());
    }

    // Welsh needs w and y with every accent; the text font must draw them itself in both
    // weights rather than leave them to a fallback font of another look.
    void welshLettersComeFromTheEmbeddedFont_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::newRow("regular") << false;
        QTest::newRow("bold") << true;
    }
    void welshLettersComeFromTheEmbeddedFont()
    {
        QFETCH(bool, bold);
        Fonts::registerEmbeddedFonts();
        QFont font(QStringLiteral("GoodDog Plain"));
        font.setBold(bold);
        const QRawFont raw = QRawFont::fromFont(font);
        QCOMPARE(raw.familyName().toLower(), Fonts::FAMILY.toLower());
        for (const QChar c : QStringLiteral("ŵŷŴŶẁẃẅỳẀẂẄỲâêîôûáéíóúý"))
            QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
