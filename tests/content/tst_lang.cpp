/*
 * Checks how the current language is set, how texts are found by key, and whether a cached or the
 * shipped document is used. Lang and Save keep static state, so tests start with an empty storage
 * folder and a reset Lang, and both are put back afterwards. Tests about the saved choice open
 * Save first and pass its language to Lang; for the others, setting the language directly is
 * enough.
 */
#include "content/Lang.h"
#include "core/Save.h"
#include "platform/io/BrambleError.h"
#include "platform/io/Storage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The current language and its texts, from the shipped documents or newer cached copies.
class TestLang : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void beforeTheFirstWrite();
    void freshInstallIsWelsh();
    void englishSurvivesARestart();
    void textsByKey();
    void unknownLanguageRaisesAndKeepsTheCurrentOne();
    void cachedCopy_data();
    void cachedCopy();

private:
    std::unique_ptr<QTemporaryDir> m_storage;
};

void TestLang::init()
{
    m_storage = std::make_unique<QTemporaryDir>();
    qputenv("BRAMBLE_STORAGE", m_storage->path().toUtf8());
    Lang::resetForTesting();
}

void TestLang::cleanup()
{
    // Save is closed while its temporary folder still exists, since init replaces the folder just
    // before the next test.
    Save::closeForTesting();
    Lang::resetForTesting();
}

void TestLang::beforeTheFirstWrite()
{
    // English is reported although no document is loaded, so texts are empty. That sets this state
    // apart from a fresh install, where the saved default is Welsh.
    QCOMPARE(Lang::language(), Lang::LANG_EN);
    QVERIFY(!Lang::langXML());
    QCOMPARE(Lang::text("touch_btn"), QString());
}

void TestLang::freshInstallIsWelsh()
{
    Save::init();
    Lang::setLanguage(Save::language());
    QCOMPARE(Lang::language(), Lang::LANG_CY);
    QCOMPARE(Lang::text("touch_btn"), QStringLiteral("Cyffwrdd"));
    QCOMPARE(Lang::text("track3text"), QStringLiteral("Y Promenâd"));
}

void TestLang::englishSurvivesARestart()
{
    Save::init();
    Lang::setLanguage(Save::language());
    // The settings screen's change: both the current language and the saved one.
    Lang::setLanguage(Lang::LANG_EN);
    Save::setLanguage(Lang::LANG_EN);
    QCOMPARE(Lang::text("poll_button"), QStringLiteral("Weekly Poll"));

    // Stands in for a restart: the state in memory goes but the storage folder stays, so English
    // can come back only from what was saved.
    Save::closeForTesting();
    Lang::resetForTesting();
    Save::init();
    Lang::setLanguage(Save::language());
    QCOMPARE(Lang::language(), Lang::LANG_EN);
    QCOMPARE(Lang::text("poll_button"), QStringLiteral("Weekly Poll"));
}

void TestLang::textsByKey()
{
    Lang::setLanguage(Lang::LANG_EN);
    QVERIFY(Lang::find("game_button"));
    QCOMPARE(Lang::text("game_button"), QStringLiteral("Zoomalong?"));
    // An unknown key gives an empty string and no error. The text that is a single space must keep
    // it, so blanks are not trimmed away.
    QCOMPARE(Lang::text("no_such_key"), QString());
    QCOMPARE(Lang::markup("no_such_key"), QString());
    QCOMPARE(Lang::text("rate_msg"), QStringLiteral(" "));
    QCOMPARE(Lang::text("privacy_lbl"), QString());

    // The terms reach the dialog as mark-up with their one line break.
    const QString terms = Lang::markup("tandc");
    QCOMPARE(terms.count("<br/>"), 1);
    QVERIFY(!terms.startsWith("<tandc"));
    // The text is the mark-up with the break dropped and nothing put in its place.
    QCOMPARE(Lang::text("tandc"), QString(terms).remove("<br/>"));
}

void TestLang::unknownLanguageRaisesAndKeepsTheCurrentOne()
{
    // Welsh is chosen first because English is what a reset Lang reports, so a fallback would
    // otherwise go unseen.
    Lang::setLanguage(Lang::LANG_CY);
    QVERIFY_THROWS_EXCEPTION(BrambleError, Lang::setLanguage("fr"));
    QCOMPARE(Lang::language(), Lang::LANG_CY);
    QCOMPARE(Lang::text("voice_btn"), QStringLiteral("Llais"));
}

void TestLang::cachedCopy_data()
{
    QTest::addColumn<QByteArray>("cached");
    QTest::addColumn<QString>("expected");
    QFile shipped(QStringLiteral(BRAMBLE_SOURCE_DIR "/xml/lang_cy.xml"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray newer = shipped.readAll().replace("<voice_btn>Llais</voice_btn>", "<voice_btn>Llais newydd</voice_btn>");
    // A replacement that matches nothing leaves the bytes unchanged, so this makes sure the copy
    // really differs from the shipped one.
    QVERIFY(newer.contains("Llais newydd"));
    // A complete cached copy wins even over a newer shipped one; a damaged one, or one without
    // the keys this version added, gives way to the shipped copy.
    QTest::newRow("newer copy") << newer << "Llais newydd";
    // Well-formed but holding a single key, unlike the next row, which breaks off after 40 bytes.
    QTest::newRow("without the other keys")
        << QByteArray("<xml><language id=\"cy\"><voice_btn>Llais newydd</voice_btn></language></xml>") << "Llais";
    QTest::newRow("cut short") << newer.left(40) << "Llais";
    QTest::newRow("empty") << QByteArray() << "Llais";
    QTest::newRow("not XML") << QByteArray("<html>502 Bad Gateway") << "Llais";
}

void TestLang::cachedCopy()
{
    QFETCH(QByteArray, cached);
    QFETCH(QString, expected);
    QDir().mkpath(Storage::privateFile("xml"));
    QFile file(Storage::privateFile("xml/lang_cy.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cached);
    // Closing flushes the bytes to disk before setLanguage looks for the copy.
    file.close();
    Lang::setLanguage(Lang::LANG_CY);
    QCOMPARE(Lang::text("voice_btn"), expected);
    // Only the Welsh document is cached: English still comes from the installation.
    Lang::setLanguage(Lang::LANG_EN);
    QCOMPARE(Lang::text("voice_btn"), QStringLiteral("Voice"));
}

QTEST_MAIN(TestLang)
#include "tst_lang.moc"
