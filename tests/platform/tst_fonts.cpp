#include "platform/Fonts.h"

#include <QFontInfo>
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
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
