/*
 * Checks what Save hands back and writes to bramble_data.json in four cases: no file, a saved
 * session, a file with keys missing, and a file cut short. QtTest runs init() before each test,
 * which points the storage at one shared temporary folder, deletes the file and closes Save. Each
 * test must then call Save::init() itself, after preparing any file it needs.
 */
#include "core/Save.h"
#include "platform/io/KeyValueStore.h"

#include <QFile>
#include <QtTest>

class TestSave : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        qputenv("BRAMBLE_STORAGE", m_dir.path().toUtf8());
        QFile::remove(m_dir.filePath("bramble_data.json"));
        Save::closeForTesting();
    }

    void firstRunWritesDefaults()
    {
        Save::init();
        QVERIFY(QFile::exists(m_dir.filePath("bramble_data.json")));
        QCOMPARE(Save::language(), QStringLiteral("cy"));
        QCOMPARE(Save::volume(), 1.0);
        QCOMPARE(Save::bestScore(1), 0);
        QCOMPARE(Save::bestScore(2), 0);
        QCOMPARE(Save::bestScore(3), 0);
        QVERIFY(Save::sending());
        // The getter alone could be answering from a fallback, so this checks that the key was
        // really stored.
        QVERIFY(Save::store().contains("sending"));
    }

    void changesSurviveRestart()
    {
        Save::init();
        Save::setLanguage("en");
        Save::setVolume(0);
        Save::setBestScore(2, 7);
        Save::setSending(false);
        // Closing and initialising again stands in for an app restart within one process.
        Save::closeForTesting();
        Save::init();
        QVERIFY(!Save::sending());
        QCOMPARE(Save::language(), QStringLiteral("en"));
        QCOMPARE(Save::volume(), 0.0);
        QCOMPARE(Save::bestScore(2), 7);
        QCOMPARE(Save::bestScore(1), 0);
    }

    void partialStoreIsNotFilled()
    {
        {
            KeyValueStore store("bramble_data");
            store.setText("language", "en");
        }
        Save::init();
        QCOMPARE(Save::language(), QStringLiteral("en"));
        QCOMPARE(Save::volume(), 0.0); // a missing volume means silence
        QCOMPARE(Save::bestScore(3), 0);
        QVERIFY(!Save::store().contains("volume"));
        QVERIFY(Save::sending()); // written before the switch existed: sending stays on
    }

    void unreadableStoreStartsAfresh()
    {
        QFile file(m_dir.filePath("bramble_data.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text stops inside the second key. The language "en" is complete, yet nothing of the
        // file may be used.
        file.write("{ \"language\": \"en\", \"vol");
        file.close();
        Save::init();
        QCOMPARE(Save::language(), QStringLiteral("cy"));
        QCOMPARE(Save::volume(), 1.0);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestSave)
#include "tst_save.moc"
