// backup and restore: a consistent copy while votes pour in, put back into an empty folder that
// a new server then serves; damaged or foreign archives are refused and leave nothing behind.
#include "ServerTestKit.h"
#include "TarWriter.h"

#include <QProcess>
#include <QtTest>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// ok needs all three: an end within the time limit, no crash, and exit status 0. A refusal and a
// hang both give false, so tests of refusals also look at out.
struct Run {
    bool ok = false;
    QString out;
};
// bramble-server with these arguments (no --data added).
Run server(const QStringList &args)
{
    QProcess p;
    // Error messages and normal output land in the same text, so a test can search out without
    // knowing which channel was used.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TestContentServer::serverBinary(), args);
    const bool finished = p.waitForFinished(60000);
    return {finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, QString::fromUtf8(p.readAll())};
}

// A single-value query on a database file, or "error: ..." when it cannot run.
std::string query(const std::string &file, const char *sql)
{
    sqlite3 *db = nullptr;
    std::string out;
    // Read-only mode does not create a missing file, so a database that was never restored shows
    // up as an error and not as a new, empty one.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        out = "error: cannot open";
    } else {
        sqlite3_stmt *q = nullptr;
        // When prepare fails, step is skipped and q stays null, which sqlite3_finalize accepts.
        // The column's text belongs to the statement, so it is copied into out before the
        // statement is finalized.
        if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
            out = reinterpret_cast<const char *>(sqlite3_column_text(q, 0));
        else
            out = std::string("error: ") + sqlite3_errmsg(db);
        sqlite3_finalize(q);
    }
    // Comes after the finalize, because sqlite3_close refuses to close a connection that still has
    // statements. It is also needed when opening failed, since SQLite usually hands out a handle
    // even then.
    sqlite3_close(db);
    return out;
}

// The letters outside ASCII travel percent-encoded: formEncode turns ô into %C3%B4.
const std::string label = "Nôl y bêl"; // a Welsh answer of the sample poll

// A tar archive made of (name, content) entries, for archives `backup` would never write.
void writeArchive(const QString &path, const std::vector<std::pair<std::string, std::string>> &entries)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bramble::TarWriter tar(fd);
    for (const auto &[name, content] : entries)
        tar.addData(name, content, 0);
    // Has to run while the descriptor is still open.
    tar.finish();
    ::close(fd);
}

bool emptyOrMissing(const QString &dir)
{
    std::error_code ec;
    // A refused restore may leave its target uncreated or created but empty; both count as nothing
    // left behind.
    return !fs::exists(dir.toStdString(), ec) || fs::is_empty(dir.toStdString(), ec);
}
} // namespace

// All tests share one live server, started in initTestCase and stopped in cleanupTestCase. The
// picture and the mail stored at the start are counted again in the backup test, so another upload
// or mail here changes the numbers expected there.
class TestBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestContentServer> live;
    // Holds the archives and the restore targets side by side, which lets restoreRefuses look for
    // files that escaped from a target.
    QTemporaryDir work;

private slots:
    void initTestCase()
    {
        // One client sends every vote: the per-client vote limit is lifted.
        live = std::make_unique<TestContentServer>(kit::fixture("xml"), QStringList{"--quiet", "--vote-limit", "10000000"});
        QVERIFY2(live->start(), qPrintable(live->errorString()));
        // A picture and a mail naming it, beside the sample documents and videos.
        auto c = kit::client(*live);
        // This is the one picture that the backup's summary line has to report.
        auto up = kit::upload(*c, kit::jpegOfSize(40000));
        QVERIFY(up && up->status == 200);
        const std::string picture = kit::fileNameOf(up->body);
        // Leaves one row in the outbox, which the restored database must hold too.
        auto mail = kit::postForm(*c, "php/send.php",
                                  {{"to_email", "friend@example.org"}, {"from_email", "child@example.org"},
                                   {"message", "Helo"}, {"subject", "Bramble"}, {"attachment", picture},
                                   {"include_glimmet", ""}});
        QVERIFY(mail && mail->body == "1");
    }
    void cleanupTestCase() { QVERIFY(live->stop()); }

    // Votes from 8 clients before, during and after the backup: every vote acknowledged before
    // the backup started is in the copy, which passes SQLite's integrity check once restored.
    void backupUnderVotesAndRestore()
    {
        std::atomic<bool> voting{true};
        // Goes up only after the client has read the reply "1", so a vote counted here was already
        // accepted by the server.
        std::atomic<long> acknowledged{0};
        std::vector<std::thread> voters;
        for (int t = 0; t < 8; ++t)
            voters.emplace_back([&] {
                auto c = kit::client(*live);
                c->set_keep_alive(true);
                // Bounded: at most 20 s and 20,000 votes a client.
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                for (int i = 0; i < 20000 && voting && std::chrono::steady_clock::now() < end; ++i) {
                    auto r = kit::postForm(*c, "wufoo/wufoo_submit.php", {{"answer", label}});
                    if (r && r->status == 200 && r->body == "1")
                        ++acknowledged;
                }
            });
        // Lets votes pour in first, so that the copy is taken from a busy database and has a real
        // number to be measured against.
        while (acknowledged < 2000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Read before the backup starts: these votes must all be in the copy. Reading it later
        // would demand votes that the copy may rightly lack.
        const long before = acknowledged;
        const QString archive = work.filePath("live.tar");
        const Run backup = server({"backup", "--data", live->dataDir(), "--to", archive});
        const long after = acknowledged;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The voters are stopped and joined before the first check. A failing QVERIFY returns from
        // the function at once, and destroying a thread that is still joinable ends the whole
        // program.
        voting = false;
        for (auto &v : voters)
            v.join();
        QVERIFY2(backup.ok, qPrintable(backup.out));
        QVERIFY2(backup.out.contains("1 picture(s), 4 media file(s)"), qPrintable(backup.out));
        // Masked to the permission bits, this is mode 0600: the archive holds mails and pictures,
        // and only its owner may read it.
        QCOMPARE(fs::status(archive.toStdString()).permissions() & fs::perms::all,
                 fs::perms::owner_read | fs::perms::owner_write);
        qInfo("votes acknowledged: %ld before the backup, %ld when it ended", before, after);
        // Without votes during the backup, the test would show nothing about copying a database in
        // use.
        QVERIFY2(after > before, "no vote was acknowledged while the backup ran");

        // The archive is a plain tar.
        QProcess tar;
        tar.start("tar", {"-tf", archive});
        QVERIFY(tar.waitForFinished(30000));
        const QString listing = QString::fromUtf8(tar.readAllStandardOutput());
        // The order counts: the marker entry comes first, then the database, then the published
        // files.
        QVERIFY2(listing.startsWith("bramble-backup\nbramble.db\npublish/"), qPrintable(listing));

        // Only constructed here. Its data folder is filled by restore first, and start() follows
        // once the files have been compared.
        TestContentServer restored(kit::fixture("xml"), {"--quiet"});
        const Run restore = server({"restore", "--from", archive, "--data", restored.dataDir()});
        QVERIFY2(restore.ok, qPrintable(restore.out));
        const std::string db = (restored.dataDir() + "/bramble.db").toStdString();
        QCOMPARE(query(db, "PRAGMA integrity_check"), std::string("ok"));
        const long copied = std::stol(query(db, "SELECT COUNT(*) FROM votes"));
        qInfo("votes in the copy: %ld", copied);
        QVERIFY2(copied >= before, qPrintable(QString("%1 votes in the copy, %2 acknowledged before").arg(copied).arg(before)));
        // The voters have been joined, so the counter is final. With 2000 votes before the backup
        // and 9000 in the end, a copy holding 2000 to 9000 votes passes.
        QVERIFY(copied <= acknowledged);
        QCOMPARE(query(db, "SELECT COUNT(*) FROM outbox"), std::string("1"));

        // The same files, and a server on the restored folder serves them without seeding again.
        for (const char *folder : {"publish", "uploads", "media"}) {
            const fs::path from = fs::path(live->dataDir().toStdString()) / folder;
            const fs::path to = fs::path(restored.dataDir().toStdString()) / folder;
            int files = 0;
            for (const auto &entry : fs::directory_iterator(from)) {
                ++files;
                // A file missing from the copy reads as empty and so differs from any source file
                // with content.
                QCOMPARE(kit::readFile(QString::fromStdString((to / entry.path().filename()).string())),
                         kit::readFile(QString::fromStdString(entry.path().string())));
            }
            // An empty source folder would skip the loop and pass without a single comparison.
            QVERIFY(files > 0);
        }
        QVERIFY2(restored.start(), qPrintable(restored.errorString()));
        auto c = kit::client(restored);
        auto versions = c->Get(kit::path("xml/versions.xml").c_str());
        QVERIFY(versions && versions->status == 200);
        QCOMPARE(QByteArray::fromStdString(versions->body), kit::readFile(live->dataDir() + "/publish/versions.xml"));
        auto answers = c->Get(kit::path("wufoo/wufoo_answers.php").c_str());
        QVERIFY(answers && answers->status == 200);
        // Nobody votes on the restored server, so its answers must match the number of rows
        // counted in the file before it started.
        QCOMPARE(long(QByteArray::fromStdString(answers->body).count("<Entry>")), copied);
        QVERIFY(!restored.log().contains("[ Seeder ]"));
        QVERIFY(restored.stop());
    }

    // kind selects the branch of restoreRefuses that prepares the archive and also names the
    // archive and the target, so a new row needs a kind of its own and a branch there. message is
    // the part of the output that gives the reason.
    void restoreRefuses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder not empty") << "occupied" << "is not empty";
        QTest::newRow("not an archive") << "text" << "is not a bramble-server backup";
        QTest::newRow("another tar") << "foreign" << "is not a bramble-server backup";
        QTest::newRow("cut short") << "truncated" << "the archive is cut short";
        QTest::newRow("path out of the folder") << "escape" << "unexpected entry: ../outside.xml";
        QTest::newRow("path into a sub-folder") << "nested" << "unexpected entry: uploads/../../outside.jpg";
        QTest::newRow("unknown folder") << "unknown" << "unexpected entry: config/x.txt";
        QTest::newRow("no database") << "nodb" << "the archive holds no database";
        QTest::newRow("damaged database") << "baddb" << "the database in the archive is damaged";
    }
    void restoreRefuses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString archive = work.filePath(kind + ".tar");
        const QString target = work.filePath("target-" + kind);
        // Archives that carry this entry get past the check for a foreign archive, so the rows
        // below reach the later refusal they are about.
        const std::string marker = "bramble-server backup 1\n";
        if (kind == "occupied") {
            // The archive is a good one, which leaves the file in the target as the only reason to
            // refuse.
            QVERIFY(server({"backup", "--data", live->dataDir(), "--to", archive}).ok);
            QDir().mkpath(target);
            QFile keep(target + "/notes.txt");
            QVERIFY(keep.open(QIODevice::WriteOnly));
            keep.write("the admin's own file");
        } else if (kind == "text") {
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a tar file at all");
        } else if (kind == "foreign") {
            writeArchive(archive, {{"README", "hello"}});
        } else if (kind == "truncated") {
            QVERIFY(server({"backup", "--data", live->dataDir(), "--to", archive}).ok);
            QFile f(archive);
            // Half of a real backup: the beginning is right, and the end is missing.
            QVERIFY(f.resize(f.size() / 2));
        } else if (kind == "escape") {
            // Seen from work/target-escape, this name leads to work/outside.xml, the path checked
            // at the end.
            writeArchive(archive, {{"bramble-backup", marker}, {"../outside.xml", "<x/>"}});
        } else if (kind == "nested") {
            // Begins with a folder that is allowed, then climbs two levels: from
            // work/target-nested/uploads it would end at work/outside.jpg. Looking only at the
            // start of a name would let it through.
            writeArchive(archive, {{"bramble-backup", marker}, {"uploads/../../outside.jpg", "x"}});
        } else if (kind == "unknown") {
            writeArchive(archive, {{"bramble-backup", marker}, {"config/x.txt", "x"}});
        } else if (kind == "nodb") {
            writeArchive(archive, {{"bramble-backup", marker}, {"publish/versions.xml", "<versions/>"}});
        } else if (kind == "baddb") {
            // The name is right but the content has no SQLite header, so only a look into the file
            // itself can refuse it.
            writeArchive(archive, {{"bramble-backup", marker}, {"bramble.db", std::string(8192, 'x')}});
        }
        const Run r = server({"restore", "--from", archive, "--data", target});
        QVERIFY2(!r.ok, qPrintable(r.out));
        // The exit status alone would also be false after a crash; the prefix and the message show
        // that restore refused on purpose and for the expected reason.
        QVERIFY2(r.out.contains("bramble-server: restore: ") && r.out.contains(message), qPrintable(r.out));
        // The file that was there stays, and nothing from the archive is added to it.
        if (kind == "occupied")
            QCOMPARE(QDir(target).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"notes.txt"});
        else
            QVERIFY2(emptyOrMissing(target), qPrintable(target));
        QVERIFY(!QFile::exists(work.filePath("outside.xml")) && !QFile::exists(work.filePath("outside.jpg")));
    }

    void backupRefusesAFolderWithoutDatabase()
    {
        const Run r = server({"backup", "--data", work.filePath("nothing-here"), "--to", work.filePath("x.tar")});
        QVERIFY(!r.ok);
        QVERIFY2(r.out.contains("no database in"), qPrintable(r.out));
        // The refusal must not leave an archive that could be taken for a backup.
        QVERIFY(!QFile::exists(work.filePath("x.tar")));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_server_backup.moc"
