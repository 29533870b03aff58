/*
 * Runs the settings singleton and the general XML loader on real files, with a private storage
 * directory for each test. A test names or writes a document, passes its path to init(), calls
 * load() and spins until the complete signal arrives, then reads the result through the static
 * accessors. The key-value store outlives the singleton, so destroying the manager and loading
 * again shows what was really written. The manager keeps the first path it is given, so a test
 * that changes documents has to destroy it first.
 */
#include "common/Spin.h"
#include "content/SettingsManager.h"
#include "content/XMLManager.h"
#include "platform/io/BrambleError.h"
#include "platform/io/KeyValueStore.h"
#include "platform/io/SingletonGuard.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The settings document and its store, and the general document loader.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void singleton();
    void loadsTheShippedDocumentAsynchronously();
    void secondInitKeepsTheFirstPath();
    void seedsTheStoreFromSharedObjects();
    void seedingHappensOnce();
    void withoutSharedObjectsTheMapsAreEmpty();
    void togglesAndStringsAreWrittenAtOnce();
    void trackSpritesheets_data();
    void trackSpritesheets();
    void unknownTrackIsAnError();
    void brokenDocumentNeverCompletes();
    void xmlManagerLoadsTheRaceDefinitions();

private:
    // Truncation lets a test write the same name twice: seedingHappensOnce replaces its
    // settings.xml between two loads and gets the same path back.
    QString writeDocument(const QByteArray &text, const QString &name = "settings.xml")
    {
        const QString path = m_docs->filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        return path;
    }
    // True only when the signal comes after load() has returned, and comes once. A signal raised
    // inside load() makes the first count 1, so the && gives false without waiting. When an
    // instance already exists, its path stays and loc has no effect.
    static bool loadSettings(const QString &loc)
    {
        SettingsManager::init(loc);
        // The spy needs the instance, so init() comes first, and it must be connected before
        // load() or it could miss the signal.
        QSignalSpy complete(SettingsManager::getInstance(), &SettingsManager::complete);
        SettingsManager::load();
        return complete.count() == 0 && spinUntil([&] { return complete.count() == 1; }, 5000);
    }
    // A restart: the singleton and the store are built afresh from the files.
    static void restart() { SettingsManager::destroy(); }

    // Assigning a new directory in init() destroys the previous QTemporaryDir, which deletes its
    // files, so nothing stored by one test reaches the next.
    std::unique_ptr<QTemporaryDir> m_storage;
    std::unique_ptr<QTemporaryDir> m_docs;
};

// Holds one toggle that is on, one that is off, one string, and one entry of a type that the
// seeding leaves out.
static const QByteArray SHARED = R"(<xml><gain>85</gain>
  <sharedObjects>
    <intro type="toggle">1</intro>
    <music type="toggle">0</music>
    <nickname type="string">Fidget</nickname>
    <odd type="number">3</odd>
  </sharedObjects></xml>)";

void TestSettings::init()
{
    m_storage = std::make_unique<QTemporaryDir>();
    m_docs = std::make_unique<QTemporaryDir>();
    // Set before the test creates a manager or a store. Tests that expect empty maps depend on
    // starting without old records.
    qputenv("BRAMBLE_STORAGE", m_storage->path().toUtf8());
}

void TestSettings::cleanup()
{
    // QtTest calls this after a failed test too, so a check that returns early leaves no instance
    // behind for the next test.
    SettingsManager::destroy();
}

void TestSettings::singleton()
{
    QVERIFY(!SettingsManager::getInstance());
    QVERIFY(!SettingsManager::xml());
    try {
        // The constructor has to throw; if it returns, QFAIL ends the test. The message is
        // compared as well, so another BrambleError would not pass.
        SettingsManager direct;
        QFAIL("direct construction must be refused");
    } catch (const BrambleError &error) {
        QCOMPARE(error.message(), SingletonGuard::REFUSAL);
    }
    SettingsManager::init("xml/settings.xml");
    QVERIFY(SettingsManager::getInstance());
}

void TestSettings::loadsTheShippedDocumentAsynchronously()
{
    QVERIFY(loadSettings("xml/settings.xml"));
    const XmlDocument xml = SettingsManager::xml();
    QVERIFY(xml);
    QCOMPARE(QString(xml->document_element().child_value("gain")), QStringLiteral("85"));
    QCOMPARE(SettingsManager::trackSpritesheetNames("Track2"),
             QStringList({"skybox", "beachassets", "grass", "beachfence", "misc", "clouds"}));
}

void TestSettings::secondInitKeepsTheFirstPath()
{
    // The two gain values tell which file was read: 85 can only come from the first, 12 only from
    // the second.
    const QString first = writeDocument("<xml><gain>85</gain></xml>", "first.xml");
    const QString second = writeDocument("<xml><gain>12</gain></xml>", "second.xml");
    SettingsManager::init(first);
    SettingsManager *instance = SettingsManager::getInstance();
    SettingsManager::init(second);
    QCOMPARE(SettingsManager::getInstance(), instance);
    QCOMPARE(instance->location(), first);
    // loadSettings() calls init() with the second path once more, and the document that arrives is
    // still the first.
    QVERIFY(loadSettings(second));
    QCOMPARE(QString(SettingsManager::xml()->document_element().child_value("gain")), QStringLiteral("85"));
}

void TestSettings::seedsTheStoreFromSharedObjects()
{
    QVERIFY(loadSettings(writeDocument(SHARED)));
    QVERIFY(SettingsManager::getToggle("intro"));
    QVERIFY(!SettingsManager::getToggle("music"));
    QCOMPARE(SettingsManager::getString("nickname"), std::optional<QString>("Fidget"));
    // A type the store does not know is left out; a toggle is not a string.
    QVERIFY(!SettingsManager::getString("odd"));
    QVERIFY(!SettingsManager::getString("intro"));

    // Reads the record through a store object of its own, past the manager's accessors. Toggles
    // are kept as the strings "1" and "0", in a map separate from the strings.
    const QJsonObject record = KeyValueStore(SettingsManager::STORE_NAME).value("settings").toObject();
    QCOMPARE(record.value("toggle").toObject(), QJsonObject({{"intro", "1"}, {"music", "0"}}));
    QCOMPARE(record.value("string").toObject(), QJsonObject({{"nickname", "Fidget"}}));
}

void TestSettings::seedingHappensOnce()
{
    QVERIFY(loadSettings(writeDocument(SHARED)));
    // From here the store says 1 for music while both versions of the document say 0, so the final
    // check can tell which one won.
    SettingsManager::setToggle("music", true);
    restart();
    QByteArray changed = SHARED;
    // The second document contradicts the stored intro and nickname and adds a key. The old values
    // must remain, and "extra" must stay absent: a record that exists is not topped up with new
    // keys either.
    changed.replace(">Fidget<", ">Bramble<").replace("<intro type=\"toggle\">1", "<intro type=\"toggle\">0");
    changed.replace("</sharedObjects>", "<extra type=\"string\">new</extra></sharedObjects>");
    QVERIFY(loadSettings(writeDocument(changed)));
    QVERIFY(SettingsManager::getToggle("intro"));
    QVERIFY(SettingsManager::getToggle("music"));
    QCOMPARE(SettingsManager::getString("nickname"), std::optional<QString>("Fidget"));
    QVERIFY(!SettingsManager::getString("extra"));
}

void TestSettings::withoutSharedObjectsTheMapsAreEmpty()
{
    QVERIFY(loadSettings("xml/settings.xml"));
    const QJsonObject record = KeyValueStore(SettingsManager::STORE_NAME).value("settings").toObject();
    // Both maps are written even when there is nothing to put in them. A toggle that is not stored
    // reads as false, a string as no value.
    QCOMPARE(record, QJsonObject({{"toggle", QJsonObject()}, {"string", QJsonObject()}}));
    QVERIFY(!SettingsManager::getToggle("anything"));
    QVERIFY(!SettingsManager::getString("anything"));
}

void TestSettings::togglesAndStringsAreWrittenAtOnce()
{
    QVERIFY(loadSettings("xml/settings.xml"));
    SettingsManager::setToggle("sound", true);
    SettingsManager::setToggle("intro", false);
    SettingsManager::setString("name", "Bramble");
    SettingsManager::setString("empty", "");
    // No save call stands between the setters and the restart, so the values checked below survive
    // only if each setter wrote its own change.
    restart();
    QVERIFY(loadSettings("xml/settings.xml"));
    QVERIFY(SettingsManager::getToggle("sound"));
    QVERIFY(!SettingsManager::getToggle("intro"));
    QCOMPARE(SettingsManager::getString("name"), std::optional<QString>("Bramble"));
    QCOMPARE(SettingsManager::getString("empty"), std::optional<QString>(""));
    const QJsonObject toggles =
        KeyValueStore(SettingsManager::STORE_NAME).value("settings").toObject().value("toggle").toObject();
    // Switching a toggle off stores "0"; it does not remove the key.
    QCOMPARE(toggles, QJsonObject({{"sound", "1"}, {"intro", "0"}}));
}

void TestSettings::trackSpritesheets_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::newRow("no blanks") << QByteArray("skybox,trees,clouds");
    QTest::newRow("blanks after commas") << QByteArray("skybox, trees, clouds");
    QTest::newRow("blanks before commas") << QByteArray("skybox ,trees ,clouds");
    // Blanks go from inside a name as well as around it, tabs included: "sky box" must find the
    // sheet "skybox".
    QTest::newRow("blanks everywhere") << QByteArray("  sky box ,\ttrees,  clouds  ");
    // Splitting at commas gives skybox, nothing, trees, a blank, clouds, nothing; only the three
    // names may remain.
    QTest::newRow("empty items") << QByteArray("skybox,,trees, ,clouds,");
}

void TestSettings::trackSpritesheets()
{
    QFETCH(QByteArray, list);
    // The sheets are declared as clouds, skybox, trees, but the track asks for skybox, trees,
    // clouds, so the locs s, t, c prove that the track's order counts. "Other" comes first to
    // catch a lookup that ignores the track's name.
    const QByteArray document = R"(<xml><spritesheets>
        <spritesheet name="clouds"><img loc="c"/></spritesheet>
        <spritesheet name="skybox"><img loc="s"/></spritesheet>
        <spritesheet name="trees"><img loc="t"/></spritesheet>
      </spritesheets><tracks><track name="Other" spritesheets="trees"/><track name="Track1" spritesheets=")"
                                + list + R"("/></tracks></xml>)";
    QVERIFY(loadSettings(writeDocument(document)));
    QCOMPARE(SettingsManager::trackSpritesheetNames("Track1"), QStringList({"skybox", "trees", "clouds"}));
    QStringList locs;
    for (const pugi::xml_node sheet : SettingsManager::trackSpritesheets("Track1"))
        locs << sheet.child("img").attribute("loc").value();
    QCOMPARE(locs, QStringList({"s", "t", "c"}));
}

void TestSettings::unknownTrackIsAnError()
{
    QVERIFY(loadSettings("xml/settings.xml"));
    try {
        SettingsManager::trackSpritesheetNames("Track9");
        QFAIL("an unknown track must raise");
    } catch (const BrambleError &error) {
        QCOMPARE(error.message(), QStringLiteral("A track with the name 'Track9' does not exist"));
    }
}

void TestSettings::brokenDocumentNeverCompletes()
{
    for (const QString &loc : {writeDocument("<xml><gain>85</gain>", "cut.xml"), m_docs->filePath("none.xml")}) {
        // Needed on each pass, since init() would otherwise keep the path of the cut document and
        // the missing file would not be tried.
        restart();
        SettingsManager::init(loc);
        QSignalSpy complete(SettingsManager::getInstance(), &SettingsManager::complete);
        SettingsManager::load();
        // The condition is never true, so this spins for the whole 200 and gives a wrong signal
        // time to arrive before the count is checked.
        spinUntil([] { return false; }, 200);
        QCOMPARE(complete.count(), 0);
        QVERIFY(!SettingsManager::xml());
    }
}

void TestSettings::xmlManagerLoadsTheRaceDefinitions()
{
    // Unlike the settings manager, this loader is an ordinary object with its own path, so two of
    // them can live in one test. The document is null until complete is raised.
    XMLManager games("xml/games.xml");
    QSignalSpy complete(&games, &XMLManager::complete);
    games.load();
    QCOMPARE(complete.count(), 0);
    QVERIFY(!games.xml());
    QVERIFY(spinUntil([&] { return complete.count() == 1; }, 5000));
    QCOMPARE(QString(games.xml()->document_element().child("game3").attribute("trackName").value()),
             QStringLiteral("Track3"));

    XMLManager missing(m_docs->filePath("none.xml"));
    QSignalSpy never(&missing, &XMLManager::complete);
    missing.load();
    spinUntil([] { return false; }, 200);
    QCOMPARE(never.count(), 0);
    QVERIFY(!missing.xml());
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
