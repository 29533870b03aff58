// The admin command line: help, clear errors for bad input, the listening line, shutdown.
#include "ServerTestKit.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

namespace {
// Unlike a merged log, out and err stay apart, because the tests check which channel a text goes
// to: help on standard output, errors on standard error.
struct Run {
    int code = -1;
    QString out;
    QString err;
};
Run run(const QStringList &args)
{
    QProcess p;
    p.start(TestContentServer::serverBinary(), args);
    p.waitForFinished(30000);
    // A crashed process has no meaningful exit code; -1 matches none of the codes 0, 1 and 2 that
    // the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

// Checks the program from outside, through its exit status, its output and signals. Three statuses
// are told apart: 0 for success and help, 2 for a command line that is wrong in itself, 1 for a
// correct command that cannot be carried out. Each test starts its own processes, so none depends
// on another.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    // usage is only a fragment that the help text must contain, so the wording around it may
    // change. Several rows ask for the same help of serve to look for different options.
    void help_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("usage");
        QTest::newRow("overview") << QStringList{"--help"} << "Usage: bramble-server COMMAND";
        QTest::newRow("serve") << QStringList{"serve", "--help"} << "Usage: bramble-server serve --data DIR";
        QTest::newRow("publish") << QStringList{"publish", "--help"} << "Usage: bramble-server publish FILE";
        QTest::newRow("poll") << QStringList{"poll", "--help"} << "Usage: bramble-server poll set|results";
        QTest::newRow("poll set") << QStringList{"poll", "set", "--help"} << "--cy Q A1 A2 A3";
        QTest::newRow("poll results") << QStringList{"poll", "results", "--help"} << "Usage: bramble-server poll results";
        QTest::newRow("video add") << QStringList{"video", "add", "--help"} << "--privacy anybody|nowhere";
        QTest::newRow("video list") << QStringList{"video", "list", "--help"} << "Usage: bramble-server video list";
        QTest::newRow("outbox list") << QStringList{"outbox", "list", "--help"} << "Usage: bramble-server outbox list";
        QTest::newRow("outbox show") << QStringList{"outbox", "show", "--help"} << "Usage: bramble-server outbox show ID";
        QTest::newRow("uploads list") << QStringList{"uploads", "list", "--help"} << "Usage: bramble-server uploads list";
        QTest::newRow("backup") << QStringList{"backup", "--help"} << "Usage: bramble-server backup --data DIR --to FILE";
        QTest::newRow("restore") << QStringList{"restore", "--help"} << "Usage: bramble-server restore --from FILE --data DIR";
        QTest::newRow("purge") << QStringList{"purge", "--help"} << "Usage: bramble-server purge --before DATE";
        QTest::newRow("serve's retention") << QStringList{"serve", "--help"} << "--retain-days N";
        QTest::newRow("staff") << QStringList{"staff", "--help"} << "Usage: bramble-server staff add|remove|list|audit";
        QTest::newRow("staff add") << QStringList{"staff", "add", "--help"} << "Asks for the password twice";
        QTest::newRow("serve's desk") << QStringList{"serve", "--help"} << "--staff-port P";
    }
    void help()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, usage);
        const Run r = run(args);
        // Asking for help is not an error: status 0, and the text goes to standard output, whereas
        // badInput wants its text on standard error.
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(usage), qPrintable(r.out));
    }

    void badInput_data()
    {
        QTemporaryDir dir;
        // The temporary folder is removed when this function returns, before the first row runs.
        // The path therefore names nothing by then, and the rows rely on the arguments being
        // refused for their own sake.
        const QString data = dir.path() + "/never-created";
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // No arguments at all count as bad input: the same usage line as for --help, but on
        // standard error and with status 2.
        QTest::newRow("nothing") << QStringList{} << "Usage: bramble-server COMMAND";
        QTest::newRow("unknown command") << QStringList{"launch"} << "bramble-server: unknown command \"launch\"";
        QTest::newRow("unknown subcommand") << QStringList{"poll", "delete"} << "unknown command \"poll delete\"";
        QTest::newRow("serve without --data") << QStringList{"serve", "--port", "0"} << "serve: --data DIR is required";
        QTest::newRow("port not a number") << QStringList{"serve", "--data", data, "--port", "eighty"}
                                           << "--port takes a whole number from 0 to 65535, not \"eighty\"";
        // A number, but above the upper limit of 65535.
        QTest::newRow("port too big") << QStringList{"serve", "--data", data, "--port", "70000"} << "--port takes a whole number";
        QTest::newRow("unknown option") << QStringList{"serve", "--data", data, "--colour", "red"} << "unknown option --colour";
        QTest::newRow("option twice") << QStringList{"serve", "--data", data, "--data", data} << "--data is given twice";
        QTest::newRow("missing value") << QStringList{"serve", "--data"} << "--data needs a value";
        QTest::newRow("bad relay") << QStringList{"serve", "--data", data, "--smtp", "mail.example.org"} << "--smtp is an smtp://";
        // A name with the address in angle brackets is refused; only the bare address will do.
        QTest::newRow("bad sender") << QStringList{"serve", "--data", data, "--sender", "Shows <a@b.cd>"} << "--sender is a plain address";
        QTest::newRow("bad base") << QStringList{"serve", "--data", data, "--base", "/a b/"} << "--base holds only";
        // A question and three answers are needed, and only Q, A and B are given.
        QTest::newRow("poll set short") << QStringList{"poll", "set", "--data", data, "--cy", "Q", "A", "B"} << "--cy needs 4 values";
        QTest::newRow("publish without file") << QStringList{"publish", "--data", data} << "publish: missing FILE";
        QTest::newRow("outbox show not a number") << QStringList{"outbox", "show", "seven", "--data", data} << "ID is a mail's number";
        QTest::newRow("desk on the app's port") << QStringList{"serve", "--data", data, "--port", "8090", "--staff-port", "8090"}
                                                << "--staff-port is a port of its own";
        QTest::newRow("desk host without port") << QStringList{"serve", "--data", data, "--staff-host", "0.0.0.0"}
                                                << "--staff-host needs --staff-port";
        // "Ie" stands first and third among the Welsh answers. The English ones all differ, so the
        // message has to name the language as well as the two positions.
        QTest::newRow("poll with a repeated Welsh answer")
            << QStringList{"poll", "set", "--data", data, "--cy", "C?", "Ie", "Na", "Ie", "--en", "Q?", "Yes", "No", "Maybe"}
            << "Welsh answers 1 and 3 are the same";
        QTest::newRow("extra argument") << QStringList{"uploads", "list", "more", "--data", data} << "unexpected argument \"more\"";
    }
    void badInput()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = run(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Whatever the mistake, the message also points the admin to the help.
        QVERIFY2(r.err.contains("--help"), qPrintable(r.err));
    }

    void readCommandsNeedAnExistingFolder()
    {
        QTemporaryDir dir;
        const Run r = run({"outbox", "list", "--data", dir.path() + "/nothing-here"});
        // Status 1 and not 2: the command line is well formed, only the folder is missing.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("no database in"), qPrintable(r.err));
        // A command that only reads must not create the folder it was asked to look into, or a
        // mistyped path would leave an empty data folder behind.
        QVERIFY(!QFileInfo::exists(dir.path() + "/nothing-here"));
    }

    void listeningLine()
    {
        // Exactly the line the app's fixtures read, on standard output, once it accepts connections.
        QTemporaryDir dir;
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        // Port 0 lets the system pick a free port, so the test can run beside other servers; the
        // number is then known only from the line that is printed.
        p.start(TestContentServer::serverBinary(),
                {"serve", "--port", "0", "--data", dir.path() + "/data", "--seed", kit::fixture("xml"), "--quiet"});
        QVERIFY(p.waitForStarted());
        // Anchored at both ends, so extra text on the line makes it fail. The one group captures
        // the port.
        const QRegularExpression line(R"(^\[ Server \] listening on http://127\.0\.0\.1:(\d+)/app/$)");
        QString found;
        QString seen;
        QDeadlineTimer deadline(15000);
        while (found.isEmpty() && !deadline.hasExpired()) {
            // Waits only when no complete line is buffered, and for 200 ms at most, so the
            // deadline is looked at again even if the server stays silent.
            if (!p.canReadLine() && !p.waitForReadyRead(200))
                continue;
            while (p.canReadLine()) {
                // readLine keeps the line feed; chopped(1) takes it off so that the pattern sees
                // the bare line.
                const QString l = QString::fromUtf8(p.readLine()).chopped(1);
                seen += l + "\n";
                if (line.match(l).hasMatch())
                    found = l;
            }
        }
        QVERIFY2(!found.isEmpty(), qPrintable(seen));
        const int port = line.match(found).captured(1).toInt();
        QVERIFY(port > 0 && port != 8080);
        httplib::Client c("127.0.0.1", port);
        // Sent straight after the line was read, with no pause or retry: a server that printed it
        // before listening would fail here.
        auto r = c.Get("/app/xml/versions.xml");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(10000));
        // The signal has to be handled. A process that SIGINT simply ended would be reported as
        // CrashExit.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // The loop above has already consumed the lines up to the listening one, so this holds
        // what the server printed afterwards, including its shutdown.
        const QString rest = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(rest.contains("[ Server ] SIGINT received: stopping"), qPrintable(rest));
        QVERIFY2(rest.contains("[ Server ] stopped"), qPrintable(rest));
    }

    void gracefulShutdownOnSigterm()
    {
        TestContentServer s(kit::fixture("xml"));
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        // A connection that stays open does not hold the shutdown up.
        auto c = kit::client(s);
        c->set_keep_alive(true);
        // One request is enough to open the connection, and keep-alive leaves it idle but open
        // while the server is told to stop.
        QCOMPARE(c->Get(kit::path("xml/versions.xml").c_str())->status, 200);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(s.stop()); // SIGTERM; true: exit status 0
        // Waiting for the idle client to go away would use up this limit.
        QVERIFY2(timer.elapsed() < 4000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(s.log().contains("[ Server ] SIGTERM received: stopping"));
        QVERIFY(s.log().contains("[ Server ] stopped"));
    }

    void oneServerPerDataFolder()
    {
        TestContentServer s(kit::fixture("xml"));
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        // With port 0 the two servers cannot clash over a port, so the shared data folder is the
        // only possible reason for the refusal.
        const Run second = run({"serve", "--port", "0", "--data", s.dataDir()});
        QCOMPARE(second.code, 1);
        QVERIFY2(second.err.contains("another bramble-server is serving"), qPrintable(second.err));
    }

    void portInUse()
    {
        TestContentServer s(kit::fixture("xml"));
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        QTemporaryDir dir;
        // The reverse of the test above: a data folder of its own, but the port of the running
        // server.
        const Run second = run({"serve", "--port", QString::number(s.port()), "--data", dir.path()});
        QCOMPARE(second.code, 1);
        QVERIFY2(second.err.contains("cannot listen on 127.0.0.1 port"), qPrintable(second.err));
    }

    void otherBase()
    {
        // Given without slashes, the base still has to appear as /show/ in the address.
        TestContentServer s(kit::fixture("xml"), {"--base", "show"});
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        QVERIFY2(s.baseUrlString().endsWith(":" + QString::number(s.port()) + "/show/"), qPrintable(s.baseUrlString()));
        auto c = kit::client(s);
        // The paths are written out because kit::path puts /app/ in front.
        QCOMPARE(c->Get("/show/xml/versions.xml")->status, 200);
        // The new base replaces the usual one and is not served beside it.
        QCOMPARE(c->Get("/app/xml/versions.xml")->status, 404);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_server_cli.moc"
