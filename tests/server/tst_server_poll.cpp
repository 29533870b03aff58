// The weekly poll: the question document, the answers document and the vote.
#include "ServerTestKit.h"

#include <QtTest>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Keeps one server running for the whole class and talks to it over HTTP, through its admin
// command and, for bulk votes, straight through SQLite. The tests share that server's votes and
// current poll, so they build on each other. The early ones count from an empty poll, the middle
// ones compare with a count taken at their start, and the last two poll tests work on a poll that
// replaced the first. Small helpers turn the returned XML into plain strings, so the checks
// compare text and order. In these lists index 0 is the question and 1 to 3 are the answers.
const QStringList welsh{QString::fromUtf8("Pa gêm mae dy gi yn ei hoffi orau?"), QString::fromUtf8("Nôl y bêl"),
                        QString::fromUtf8("Tynnu'r rhaff"), QStringLiteral("Chwarae cuddio")};
const QStringList english{"Which game does your dog like best?", "Fetch the ball", "Tug of war", "Hide and seek"};

// One Field of the question document, with its choices in document order, so the answers can be
// compared by position.
struct Version {
    std::string question;
    std::vector<std::string> answers;
};

// A document that does not parse gives an empty list, so a caller's size check fails before it
// indexes. A missing Title or Label becomes an empty string, because pugixml's null nodes read as
// empty text.
std::vector<Version> fields(const std::string &xml)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size()))
        return {};
    std::vector<Version> out;
    for (auto field : doc.document_element().children("Field")) {
        Version v;
        v.question = field.child("Title").text().get();
        for (auto choice : field.child("Choices").children("Choice"))
            v.answers.push_back(choice.child("Label").text().get());
        out.push_back(v);
    }
    return out;
}

// After a parse error pugixml may keep the part it had already read, so the list alone does not
// prove that the document was whole. A caller who needs that passes wellFormed.
std::vector<std::string> entries(const std::string &xml, bool *wellFormed = nullptr)
{
    pugi::xml_document doc;
    const bool ok = bool(doc.load_buffer(xml.data(), xml.size()));
    if (wellFormed)
        *wellFormed = ok;
    std::vector<std::string> out;
    for (auto entry : doc.document_element().children("Entry"))
        out.push_back(entry.child("Field1").text().get());
    return out;
}

std::string utf8(const QString &s) { return s.toStdString(); }

// Writes votes straight into the database of a running server (as a busy week would leave
// them), choices 1, 2, 3, 1, ... of the current poll.
bool insertVotes(const QString &dataDir, int count)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open((dataDir + "/bramble.db").toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // The server has the same database open, so a lock it holds is waited for, up to ten seconds,
    // instead of failing at once.
    sqlite3_busy_timeout(db, 10000);
    // The write lock is taken up front and all rows share one transaction, so 100,000 inserts cost
    // a single commit.
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO votes (poll_id, choice, created) VALUES ((SELECT MAX(id) FROM polls), ?, 0)",
                                  -1, &insert, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < count; ++i) {
        // For 100,000 votes this gives 33,334 for choice 1 and 33,333 each for choices 2 and 3.
        sqlite3_bind_int(insert, 1, 1 + i % 3);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A statement that has been stepped must be reset before the next value can be bound to
        // it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // After a failed insert the COMMIT is skipped, and closing the connection rolls the open
    // transaction back, so either all votes are stored or none.
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A connection that asks for the answers document and never reads the reply.
int unreadAnswersRequest(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The small receive buffer is set before connect so that it already limits the window offered
    // in the handshake. The server can then push out only a little of a long reply before its
    // sending stalls.
    int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    // The blank line ends the request, so the server starts on its reply. The descriptor goes to
    // the caller, who must close it; a failed connection gives -1.
    const std::string get = "GET /app/wufoo/wufoo_answers.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, get.data(), get.size(), MSG_NOSIGNAL);
    return fd;
}
} // namespace

// Qt Test runs these slots in declaration order. Moving one changes the votes or the poll that the
// later ones find.
class TestPoll : public QObject {
    Q_OBJECT
    std::unique_ptr<TestContentServer> server;

    // The labels voted for, fetched over a new connection. A failed request also gives an empty
    // list, and the document stops at 10,000 entries, so the size equals the number of votes only
    // below that.
    std::vector<std::string> answers()
    {
        auto c = kit::client(*server);
        auto r = c->Get(kit::path("wufoo/wufoo_answers.php").c_str());
        return r ? entries(r->body) : std::vector<std::string>{};
    }

private slots:
    void initTestCase()
    {
        // Every vote here comes from one client: the per-client limit is lifted.
        server = std::make_unique<TestContentServer>(kit::fixture("xml"), QStringList{"--vote-limit", "10000000"});
        QVERIFY2(server->start(), qPrintable(server->errorString()));
    }
    void cleanupTestCase() { QVERIFY(server->stop()); }

    void samplePoll()
    {
        auto c = kit::client(*server);
        auto r = c->Get(kit::path("wufoo/wufoo_data.php").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const auto f = fields(r->body);
        // QCOMPARE leaves the test when it fails, so this size check protects the indexing below.
        QCOMPARE(f.size(), std::size_t(3));
        QCOMPARE(f[1].question, utf8(welsh[0])); // second Field: Welsh
        QCOMPARE(f[2].question, utf8(english[0])); // third Field: English
        QCOMPARE(f[1].answers, (std::vector<std::string>{utf8(welsh[1]), utf8(welsh[2]), utf8(welsh[3])}));
        QCOMPARE(f[2].answers, (std::vector<std::string>{utf8(english[1]), utf8(english[2]), utf8(english[3])}));
        // This holds only while no earlier test has voted.
        QVERIFY(answers().empty());
    }

    void voteStored()
    {
        auto c = kit::client(*server);
        // A vote is the Welsh label itself, not a number. Since index 0 is the question, welsh[2]
        // is the second answer, which is why the results line below starts with "2." and pairs it
        // with "Tug of war".
        auto r = kit::postForm(*c, "wufoo/wufoo_submit.php", {{"answer", utf8(welsh[2])}});
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(answers(), (std::vector<std::string>{utf8(welsh[2])}));
        QString out;
        QVERIFY(server->runAdmin({"poll", "results"}, &out));
        QVERIFY2(out.contains(QString::fromUtf8("2. Tynnu'r rhaff / Tug of war: 1")), qPrintable(out));
        QVERIFY2(out.contains("Total: 1"), qPrintable(out));
    }

    // The bodies are written out already encoded, so that broken or incomplete forms reach the
    // server exactly as they stand here.
    void refusedAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("English label") << QByteArray("answer=Fetch+the+ball");
        QTest::newRow("unknown answer") << QByteArray("answer=Chwarae+p%C3%AAl-droed");
        QTest::newRow("empty answer") << QByteArray("answer=");
        QTest::newRow("no answer field") << QByteArray("vote=Chwarae+cuddio");
        QTest::newRow("empty body") << QByteArray("");
        QTest::newRow("trailing space") << QByteArray("answer=Chwarae+cuddio+");
        QTest::newRow("other letter case") << QByteArray("answer=chwarae+cuddio");
        // The escape is cut off after one hexadecimal digit.
        QTest::newRow("broken escape") << QByteArray("answer=Chwarae%2");
        // This text does occur in the poll, but as the question, so matching against any poll text
        // would wrongly accept it.
        QTest::newRow("question as answer") << QByteArray("answer=Pa+g%C3%AAm+mae+dy+gi+yn+ei+hoffi+orau%3F");
    }
    void refusedAnswers()
    {
        QFETCH(QByteArray, body);
        const auto before = answers().size();
        auto c = kit::client(*server);
        auto r = c->Post(kit::path("wufoo/wufoo_submit.php").c_str(), body.toStdString(),
                         "application/x-www-form-urlencoded");
        QVERIFY(r);
        QCOMPARE(r->status, 400);
        QCOMPARE(answers().size(), before);
    }

    void oversizedVoteRefused()
    {
        const auto before = answers().size();
        auto c = kit::client(*server);
        auto r = c->Post(kit::path("wufoo/wufoo_submit.php").c_str(), "answer=" + std::string(100000, 'a'),
                         "application/x-www-form-urlencoded");
        QVERIFY(r);
        // Any error status passes here; what is checked exactly is that no vote was added.
        QVERIFY(r->status >= 400);
        QCOMPARE(answers().size(), before);
    }

    void concurrentVotes()
    {
        // Only a few votes exist at this point, so 400 more stay far below the document's 10,000
        // entries and each one shows in the size.
        const auto before = answers().size();
        std::atomic<int> ok{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                auto c = kit::client(*server);
                // Each thread keeps one connection for its 50 votes, so eight connections write
                // side by side.
                c->set_keep_alive(true);
                for (int i = 0; i < 50; ++i) {
                    // The index runs from 1 to 3 and never hits the question at 0: thread 7 at i =
                    // 49 gives 1 + 56 % 3 = 3.
                    auto r = kit::postForm(*c, "wufoo/wufoo_submit.php", {{"answer", utf8(welsh[1 + (t + i) % 3])}});
                    if (r && r->status == 200)
                        ++ok;
                }
            });
        for (auto &t : threads)
            t.join();
        // The workers only count, and the checks run here after the joins, because a failing
        // QCOMPARE inside a lambda would leave just that lambda.
        QCOMPARE(ok.load(), 400);
        QCOMPARE(answers().size(), before + 400);
    }

    void walStaysBoundedUnderVotes_data()
    {
        QTest::addColumn<int>("unreadStreams");
        // The number must divide by 8. Each thread sends votes / 8, so 12,000 makes 1,500 each; a
        // remainder would never be sent and the count check would fail.
        QTest::addColumn<int>("votes");
        QTest::newRow("votes alone") << 0 << 12000;
        // A reader that holds a snapshot of the database keeps every later commit in the log
        // (about 70 MB for these votes).
        QTest::newRow("answers documents nobody reads") << 20 << 24000;
    }
    void walStaysBoundedUnderVotes()
    {
        // Without real checkpoints the write-ahead log grows by several KB a vote (about 35 MB
        // for 12,000) and never shrinks. Checkpointed, it starts over every few MB; how
        // far it runs ahead of a checkpoint depends on how busy the machine is, so the peak is
        // bounded loosely. What must hold whatever the load: once the votes stop, the log is
        // copied back and the next vote starts it over, cut to the server's size limit (4 MB).
        QFETCH(int, unreadStreams);
        QFETCH(int, votes);
        std::vector<int> unread;
        if (unreadStreams > 0) {
            QVERIFY(insertVotes(server->dataDir(), 100000)); // a document far larger than the socket buffers
            for (int i = 0; i < unreadStreams; ++i)
                unread.push_back(unreadAnswersRequest(server->port()));
            // Gives the server time to take up the requests and begin its replies before the votes
            // start.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        const std::string wal = (server->dataDir() + "/bramble.db-wal").toStdString();
        std::atomic<bool> loading{true};
        // A plain variable is enough: only the sampler writes it, and it is read after the sampler
        // has been joined.
        std::uintmax_t largest = 0;
        std::thread sampler([&] {
            while (loading) {
                std::error_code ec;
                // On an error file_size returns the largest possible value. Multiplying by !ec
                // turns that into 0, so a log file that does not exist yet cannot become the peak.
                largest = std::max(largest, std::filesystem::file_size(wal, ec) * !ec);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        std::atomic<int> ok{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                auto c = kit::client(*server);
                c->set_keep_alive(true);
                for (int i = 0; i < votes / 8; ++i) {
                    auto r = kit::postForm(*c, "wufoo/wufoo_submit.php", {{"answer", utf8(welsh[1 + (t + i) % 3])}});
                    if (r && r->status == 200)
                        ++ok;
                }
            });
        for (auto &t : threads)
            t.join();
        // The sampler runs until the last vote is in. Both kinds of thread are joined before any
        // check, since a failing check returns and destroying a joinable std::thread ends the
        // program.
        loading = false;
        sampler.join();
        QCOMPARE(ok.load(), votes);
        qInfo("largest write-ahead log during %d votes: %.1f MB", votes, double(largest) / 1e6);
        // Past 16 MB the writer checkpoints itself, whatever the machine's load.
        QVERIFY2(largest < 40'000'000, qPrintable(QString::number(double(largest) / 1e6) + " MB"));
        auto c = kit::client(*server);
        std::uintmax_t settled = 0;
        // Each round sends a vote, because the log is only started over by a new write. With 200
        // ms between rounds the server has about ten seconds to settle.
        for (int i = 0; i < 50; ++i) {
            auto r = kit::postForm(*c, "wufoo/wufoo_submit.php", {{"answer", utf8(welsh[1])}});
            QVERIFY(r && r->status == 200);
            std::error_code ec;
            settled = std::filesystem::file_size(wal, ec) * !ec;
            // The bound lies a little above the 4 MB limit, and a missing log counts as 0 and
            // passes too.
            if (settled <= 4'500'000)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        // The unread connections stay open until here, so the log has to shrink while those
        // replies are still pending.
        for (int fd : unread)
            ::close(fd);
        QVERIFY2(settled <= 4'500'000, qPrintable(QString::number(double(settled) / 1e6) + " MB after the load"));
    }

    void newPollStartsAtZero()
    {
        const QStringList cy{"Beth yw hoff fwyd dy gi?", "Selsig", "Asgwrn", "Bisgedi"};
        const QStringList en{"What is your dog's favourite food?", "Sausages", "A bone", "Biscuits"};
        QString out;
        QVERIFY2(server->setPoll(cy, en, &out), qPrintable(out));
        auto c = kit::client(*server);
        const auto f = fields(c->Get(kit::path("wufoo/wufoo_data.php").c_str())->body);
        QCOMPARE(f.size(), std::size_t(3));
        QCOMPARE(f[1].question, utf8(cy[0]));
        QCOMPARE(f[2].answers.at(0), std::string("Sausages"));
        // The votes of the earlier tests belong to the old poll and must not show under the new
        // one.
        QVERIFY(answers().empty());
        // The old poll's labels are no longer votes.
        QCOMPARE(kit::postForm(*c, "wufoo/wufoo_submit.php", {{"answer", utf8(welsh[1])}})->status, 400);
        // This vote stays in the database, and answersInProportionAboveTheCap needs it for its
        // total.
        QCOMPARE(kit::postForm(*c, "wufoo/wufoo_submit.php", {{"answer", "Selsig"}})->status, 200);
        QCOMPARE(answers(), (std::vector<std::string>{"Selsig"}));
    }

    void pollSetRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each language needs four values, the question and three answers; here the Welsh side has
        // one too few.
        QTest::newRow("three Welsh values") << QStringList{"poll", "set", "--cy", "Q", "A", "B", "--en", "Q", "A", "B", "C"};
        QTest::newRow("no English") << QStringList{"poll", "set", "--cy", "Q", "A", "B", "C"};
        QTest::newRow("empty answer") << QStringList{"poll", "set", "--cy", "Q", "A", "", "C", "--en", "Q", "A", "B", "C"};
        QTest::newRow("line break") << QStringList{"poll", "set", "--cy", "Q\nX", "A", "B", "C", "--en", "Q", "A", "B", "C"};
    }
    void pollSetRefusesBadInput()
    {
        QFETCH(QStringList, args);
        QString out;
        QVERIFY(!server->runAdmin(args, &out));
        // The prefix shows that the poll command itself refused the input, not that the program
        // failed in some other way.
        QVERIFY2(out.contains("bramble-server: poll set:"), qPrintable(out));
    }

    void answersInProportionAboveTheCap()
    {
        // However many votes there are, the document lists at most 10,000 entries, in the
        // proportions of the counts (the app draws only shares); below that, every vote.
        QVERIFY(insertVotes(server->dataDir(), 100000));
        QString out;
        QVERIFY(server->runAdmin({"poll", "results"}, &out));
        // Picks the number at the end of a line such as "  1. Selsig / Sausages: 33335". Without a
        // match the captured text is empty and the count becomes 0.
        const auto count = [&out](int answer) {
            const QRegularExpression line(QStringLiteral("\\n  %1\\. [^\\n]*: (\\d+)").arg(answer));
            return line.match(out).captured(1).toLongLong();
        };
        const qint64 counts[3] = {count(1), count(2), count(3)};
        const qint64 total = counts[0] + counts[1] + counts[2];
        // The comparison is strict: 100,000 inserted votes are not enough by themselves. The one
        // "Selsig" vote left by newPollStartsAtZero makes it 100,001, so this test cannot run
        // alone.
        QVERIFY2(total > 100000, qPrintable(out));
        QVERIFY2(out.contains("Total: " + QString::number(total)), qPrintable(out));

        auto c = kit::client(*server);
        auto r = c->Get(kit::path("wufoo/wufoo_answers.php").c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        // The announced length must equal the bytes received, which rules out a reply that was cut
        // short.
        QCOMPARE(r->get_header_value("Content-Length"), std::to_string(r->body.size()));
        bool wellFormed = false;
        const auto all = entries(r->body, &wellFormed);
        QVERIFY(wellFormed);
        QCOMPARE(all.size(), std::size_t(10000));
        const std::string labels[3] = {"Selsig", "Asgwrn", "Bisgedi"}; // the poll set above
        for (int i = 0; i < 3; ++i) {
            const auto listed = std::count(all.begin(), all.end(), labels[i]);
            // With counts of 33,335, 33,333 and 33,333 the shares are about 3,333.47, 3,333.27 and
            // 3,333.27. Rounding all of them down would list 9,999, so one label has to get 3,334.
            // That is why a difference of less than one entry is allowed.
            const double share = double(counts[i]) * 10000.0 / double(total);
            QVERIFY2(std::abs(double(listed) - share) < 1.0,
                     qPrintable(QString("%1 listed for a share of %2").arg(listed).arg(share)));
        }
        qInfo("%lld votes: %zu entries, %zu bytes", static_cast<long long>(total), all.size(), r->body.size());
    }
};

QTEST_GUILESS_MAIN(TestPoll)
#include "tst_server_poll.moc"
