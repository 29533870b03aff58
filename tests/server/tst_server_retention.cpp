// Personal data kept no longer than needed: `serve --retain-days` deletes old mail rows and
// pictures (a queued mail and its picture never), `purge --before` does it by hand; votes stay.
#include "ServerTestKit.h"

#include <QProcess>
#include <QtTest>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/time.h>

namespace fs = std::filesystem;

namespace {
// Builds one data directory and follows it through both ways of deleting. The server first fills
// it through its own pages and is stopped, and then rows and a file are made older by hand.
// retentionAtStart starts the server again with a limit of five days and checks what is left.
// purgeByHand continues from exactly those leftovers while the server runs, so the order of the
// tests matters. Ages are counted in seconds, and this constant is one day.
const std::int64_t day = 86400;

// A connection of the test's own, closed at the end of its scope. The busy timeout matters because
// some tests use it while the server has the same file open.
struct Db {
    sqlite3 *db = nullptr;
    explicit Db(const QString &file) { sqlite3_open(file.toLocal8Bit().constData(), &db); sqlite3_busy_timeout(db, 10000); }
    ~Db() { sqlite3_close(db); }
    bool exec(const std::string &sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Returns the first column as text, so ids are compared as "2" and not as numbers. A set drops
    // order and duplicates, and a statement that fails to prepare gives an empty set. The query
    // must not yield NULL, because the text pointer goes straight into a std::string.
    std::set<std::string> column(const std::string &sql)
    {
        std::set<std::string> out;
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW)
            out.insert(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
        sqlite3_finalize(q);
        return out;
    }
};

// Sets both the access and the modification time. A picture file without a row has no created
// column, so its age can only come from the file.
void backdateFile(const fs::path &path, std::int64_t seconds)
{
    const timeval times[2] = {{static_cast<time_t>(std::time(nullptr) - seconds), 0},
                              {static_cast<time_t>(std::time(nullptr) - seconds), 0}};
    ::utimes(path.c_str(), times);
}

// An empty picture makes a mail without an attachment.
std::string sendForm(const std::string &picture)
{
    return kit::formEncode({{"to_email", "friend@example.org"}, {"from_email", "child@example.org"}, {"message", "Helo"},
                            {"subject", "Bramble"}, {"attachment", picture}, {"include_glimmet", ""}});
}
} // namespace

class TestRetention : public QObject {
    Q_OBJECT
    std::unique_ptr<TestContentServer> server;
    std::string oldSent, oldQueued, recent; // pictures
    QString dbFile;

    fs::path uploads() const { return fs::path(server->dataDir().toStdString()) / "uploads"; }

private slots:
    void initTestCase()
    {
        server = std::make_unique<TestContentServer>(kit::fixture("xml"), QStringList{"--quiet"});
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        dbFile = server->dataDir() + "/bramble.db";
        auto c = kit::client(*server);
        // The order here fixes the mail ids below: in the new database mail 1 carries oldSent,
        // mail 2 oldQueued, mail 3 recent, and mail 4 no picture.
        for (std::string *picture : {&oldSent, &oldQueued, &recent}) {
            auto r = kit::upload(*c, kit::jpegOfSize(5000));
            QVERIFY(r && r->status == 200);
            *picture = kit::fileNameOf(r->body);
        }
        for (const std::string &picture : {oldSent, oldQueued, recent, std::string()}) {
            auto r = c->Post(kit::path("php/send.php").c_str(), sendForm(picture), "application/x-www-form-urlencoded");
            QVERIFY(r && r->body == "1");
        }
        for (int i = 0; i < 5; ++i)
            QCOMPARE(kit::postForm(*c, "wufoo/wufoo_submit.php", {{"answer", "Nôl y bêl"}})->status, 200);
        // The server is stopped before the rows are changed, so it cannot act on a half-prepared
        // state.
        QVERIFY(server->stop());

        // Ten days old: the first two pictures, mails 1 (sent), 2 (queued) and 4 (failed), the
        // votes, and a picture file whose row never came. Mail 3 and the third picture are new.
        const std::int64_t old = std::time(nullptr) - 10 * day;
        Db db(dbFile);
        QVERIFY(db.exec("UPDATE uploads SET created = " + std::to_string(old) + " WHERE name IN ('" + oldSent + "', '" +
                        oldQueued + "')"));
        QVERIFY(db.exec("UPDATE outbox SET status = 'sent', created = " + std::to_string(old) + " WHERE id = 1"));
        QVERIFY(db.exec("UPDATE outbox SET created = " + std::to_string(old) + " WHERE id = 2"));
        // Mail 3 is sent but new, so only its age keeps it from being deleted at first;
        // purgeByHand later removes it.
        QVERIFY(db.exec("UPDATE outbox SET status = 'sent' WHERE id = 3"));
        QVERIFY(db.exec("UPDATE outbox SET status = 'failed', created = " + std::to_string(old) + " WHERE id = 4"));
        QVERIFY(db.exec("UPDATE votes SET created = " + std::to_string(old)));
        { std::ofstream(uploads() / "photo_20200101_stray.jpg") << "left by a crash"; }
        // The braces above close the stream first. A write at closing time would otherwise set the
        // file's time back to now.
        backdateFile(uploads() / "photo_20200101_stray.jpg", 10 * day);
        { std::ofstream(uploads() / "photo_20200101_fresh.jpg") << "being stored"; }
    }
    void cleanupTestCase() { QVERIFY(server->stop()); }

    void retentionAtStart()
    {
        server->setExtraArguments({"--quiet", "--retain-days", "5"});
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        // The deletion runs in the started server, so the test waits for its log line. The two
        // mails are 1 and 4, and the two pictures are oldSent and the stray file.
        QTRY_VERIFY_WITH_TIMEOUT(server->log().contains("[ Retention ] deleted 2 mail(s) and 2 picture(s) older than 5 days"),
                                 10000);
        Db db(dbFile);
        // Mail 2 is ten days old as well and stays because it is still queued.
        QCOMPARE(db.column("SELECT id FROM outbox"), (std::set<std::string>{"2", "3"}));
        QCOMPARE(db.column("SELECT name FROM uploads"), (std::set<std::string>{oldQueued, recent}));
        QCOMPARE(db.column("SELECT COUNT(*) FROM votes"), std::set<std::string>{"5"});
        QVERIFY(!fs::exists(uploads() / oldSent));
        QVERIFY(!fs::exists(uploads() / "photo_20200101_stray.jpg"));
        QVERIFY(fs::exists(uploads() / oldQueued));
        QVERIFY(fs::exists(uploads() / recent));
        // This file has no row either, but it is new and could belong to an upload whose row is
        // still to come.
        QVERIFY(fs::exists(uploads() / "photo_20200101_fresh.jpg"));
        // Taken away here so that the next test's count of one picture concerns only the stored
        // uploads.
        fs::remove(uploads() / "photo_20200101_fresh.jpg");
        // The queued mail still goes out with its picture: the server still knows it.
        auto c = kit::client(*server);
        auto r = c->Post(kit::path("php/send.php").c_str(), sendForm(oldQueued), "application/x-www-form-urlencoded");
        QVERIFY(r && r->body == "1");
        // Removes the mail just sent, so that purgeByHand starts with mails 2 and 3 alone.
        QVERIFY(db.exec("DELETE FROM outbox WHERE id NOT IN (2, 3)"));
    }

    // By hand while serve runs: everything before tomorrow but the queued mail and its picture.
    void purgeByHand()
    {
        // A date such as 2025-01-31 takes ten characters and the closing zero, so 16 bytes are
        // enough.
        char tomorrow[16];
        // Tomorrow's date, in UTC, lies after everything created so far, so age protects nothing
        // and only the queued state does.
        const std::time_t t = std::time(nullptr) + day;
        std::tm utc{};
        gmtime_r(&t, &utc);
        std::strftime(tomorrow, sizeof tomorrow, "%Y-%m-%d", &utc);
        QString out;
        QVERIFY2(server->runAdmin({"purge", "--before", tomorrow}, &out), qPrintable(out));
        // The one mail is number 3 and the one picture is recent.
        QVERIFY2(out.contains(QString("[ Purge ] deleted 1 mail(s) and 1 picture(s) created before %1").arg(tomorrow)),
                 qPrintable(out));
        Db db(dbFile);
        QCOMPARE(db.column("SELECT id FROM outbox"), std::set<std::string>{"2"});
        QCOMPARE(db.column("SELECT name FROM uploads"), std::set<std::string>{oldQueued});
        QCOMPARE(db.column("SELECT COUNT(*) FROM votes"), std::set<std::string>{"5"});
        QVERIFY(!fs::exists(uploads() / recent));
        QVERIFY(fs::exists(uploads() / oldQueued));
        auto c = kit::client(*server);
        // The server must still answer after another process has deleted rows and files under it.
        QCOMPARE(c->Get(kit::path("xml/versions.xml").c_str())->status, 200);
    }

    void purgeRefusesBadDates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("words") << "yesterday";
        QTest::newRow("month 13") << "2025-13-01";
        // The form is right but the day does not exist, so checking only the digits and dashes
        // would let it through.
        QTest::newRow("30 February") << "2025-02-30";
        QTest::newRow("no day") << "2025-02";
        // A valid date followed by a letter: the whole text has to be a date, not just its
        // beginning.
        QTest::newRow("trailing text") << "2025-02-01x";
    }
    void purgeRefusesBadDates()
    {
        QFETCH(QString, date);
        // The program is started directly here because the test needs its exit code. The channels
        // are merged so that the message is found whether it goes to standard output or standard
        // error.
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(TestContentServer::serverBinary(), {"purge", "--before", date, "--data", server->dataDir()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(p.readAll().contains("--before is a date such as 2025-01-31"), "no clear message");
    }
};

QTEST_GUILESS_MAIN(TestRetention)
#include "tst_server_retention.moc"
