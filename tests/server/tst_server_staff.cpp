// Members of staff, their sign-in and sessions, and the audit log: the stores directly, and the
// `staff` commands as a process.
#include "StoreFixture.h"
#include "TestContentServer.h"
#include "staff/AuditLog.h"
#include "staff/PasswordHash.h"
#include "staff/SessionStore.h"
#include "staff/SignInGate.h"
#include "staff/StaffStore.h"

#include <QProcess>
#include <QtTest>

#include <chrono>
#include <future>

using namespace bramble;
using namespace std::chrono_literals;
using Outcome = SignInGate::Outcome;

namespace {
// The exit code stays at -1 for a process that crashed, so a test that expects 0, 1 or 2 can't
// take a crash for an ordinary exit.
struct Run {
    int code = -1;
    QString out;
    QString err;
};
// bramble-server with `input` on its standard input (not a terminal: one password per line).
Run run(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(TestContentServer::serverBinary(), args);
    p.waitForStarted();
    p.write(input);
    // Ends the input once the pending bytes are written. A command that reads on then meets end of
    // file instead of waiting for more, also when `input` is empty.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// What the gate reported for one attempt, with the time from just before the call until its
// callback ran.
struct Attempt {
    Outcome outcome;
    std::string member;
    std::chrono::milliseconds took;
};
// Turns the gate's callback into a blocking call. The callback holds references to `done` and
// `start` on this stack frame; they stay valid because get() returns only after set_value(). This
// works whether the callback runs inside the call or on another thread, but a gate that never
// answers would hang the test, and a second answer would make set_value() throw.
Attempt attempt(SignInGate &gate, const std::string &client, const std::string &name, const std::string &password)
{
    std::promise<Attempt> done;
    const auto start = std::chrono::steady_clock::now();
    gate.attempt(client, name, password, [&](Outcome o, const std::string &member) {
        // The time is taken here, in the callback, so waking the waiting thread isn't counted. The
        // name is copied because the reference need not outlive the callback.
        done.set_value({o, member,
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)});
    });
    return done.get_future().get();
}
} // namespace

class TestStaff : public QObject {
    Q_OBJECT
private slots:
    void membersAndHashes()
    {
        StoreFixture f;
        StaffStore staff(*f.db);
        staff.add("Sian", "a good long password");
        QVERIFY(staff.exists("sian")); // names compare without letter case
        const auto c = staff.credentials("SIAN");
        QVERIFY(c);
        QCOMPARE(c->name, std::string("Sian"));
        QVERIFY2(c->hash.starts_with("$argon2id$"), c->hash.c_str());
        // The stored text must not carry the password in readable form.
        QVERIFY(c->hash.find("a good long password") == std::string::npos);
        QVERIFY(PasswordHash::verify(c->hash, "a good long password"));
        // Only the case of the last letter differs: names ignore letter case, passwords must not.
        QVERIFY(!PasswordHash::verify(c->hash, "a good long passworD"));
        // Stored text that can't be read as a hash counts as a failed check and doesn't throw.
        QVERIFY(!PasswordHash::verify("not a hash", "a good long password"));
        // The same password hashes differently each time (a salt of its own).
        staff.add("Huw", "a good long password");
        QVERIFY(staff.credentials("Huw")->hash != c->hash);
        // Adding uses the same case-blind comparison as the lookup, so SIAN clashes with Sian. The
        // failed add leaves no row behind: the list still has Sian and Huw only.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, staff.add("SIAN", "another password"));
        QCOMPARE(staff.list().size(), std::size_t(2));
        QVERIFY(staff.remove("sian"));
        // remove() tells whether there was a member to remove, hence true the first time and false
        // the second.
        QVERIFY(!staff.remove("sian"));
        QVERIFY(!staff.credentials("Sian"));
    }

    // No row spoils both fields, so a failing row points straight at the name check or the
    // password check.
    void checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("nameFit");
        QTest::addColumn<bool>("passwordFit");
        // The shortest password that passes: "eight ch" is 8 characters with its space, while
        // "seven c" below is 7 and fails.
        QTest::newRow("fit") << "sian.jones" << "eight ch" << true << true;
        QTest::newRow("Welsh letters") << QString::fromUtf8("Siân") << "longer password" << true << true;
        QTest::newRow("short password") << "huw" << "seven c" << true << false;
        QTest::newRow("space in name") << "huw jones" << "a fine password" << false << true;
        QTest::newRow("empty name") << "" << "a fine password" << false << true;
        QTest::newRow("long name") << QString(41, 'a') << "a fine password" << false << true;
        QTest::newRow("control in name") << "huw\x01" << "a fine password" << false << true;
    }
    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, nameFit);
        QFETCH(bool, passwordFit);
        // Both checks return a text that is empty when the value is fit, so empty() is compared
        // with the expected verdict.
        QCOMPARE(StaffStore::checkName(name.toStdString()).empty(), nameFit);
        QCOMPARE(StaffStore::checkPassword(password.toStdString()).empty(), passwordFit);
    }

    void auditNewestFirst()
    {
        StoreFixture f;
        AuditLog audit(*f.db);
        audit.record("sian", "started poll #2");
        audit.record("huw", "marked photo #7 on air");
        const auto entries = audit.recent();
        QCOMPARE(entries.size(), std::size_t(2));
        QCOMPARE(entries[0].who, std::string("huw"));
        QCOMPARE(entries[0].what, std::string("marked photo #7 on air"));
        QCOMPARE(entries[1].who, std::string("sian"));
        QVERIFY(entries[0].at > 0);
        // The argument caps the number of entries returned, though two are stored.
        QCOMPARE(audit.recent(1).size(), std::size_t(1));
    }

    // Times are passed in as offsets from one t0, so the eight-hour life of a session is tested
    // without waiting.
    void sessions()
    {
        SessionStore store;
        const auto t0 = SessionStore::Clock::now();
        const std::string a = store.open("sian", t0);
        const std::string b = store.open("huw", t0);
        QCOMPARE(a.size(), std::size_t(64)); // 256 random bits as hex
        QVERIFY(a != b);
        const auto sa = store.find(a, t0 + 1h);
        QVERIFY(sa);
        QCOMPARE(sa->name, std::string("sian"));
        // Each session has a csrf value of its own, as long as the session token.
        QVERIFY(sa->csrf.size() == 64 && sa->csrf != store.find(b, t0)->csrf);
        // "x" is not a hex digit, so the altered token can't equal the real one by chance. A match
        // on the first 63 characters is not enough.
        QVERIFY(!store.find(a.substr(0, 63) + "x", t0));
        QVERIFY(!store.find("", t0));
        // Eight hours after signing in the session has ended.
        QVERIFY(store.find(a, t0 + 8h - 1s));
        // The end is exclusive: at 7 h 59 min 59 s the session is found, at exactly 8 h it is
        // gone. The lookups at 1 h and just before the end did not prolong it.
        QVERIFY(!store.find(a, t0 + 8h));
        store.close(b);
        // Looked up at t0, when the session would still have hours to run, so only close() can
        // have ended it.
        QVERIFY(!store.find(b, t0));

        // Opened at the store's default time, since the notice and staging calls below are given
        // no time either.
        const std::string c = store.open("sian");
        store.setNotice(c, {false, "done"});
        QCOMPARE(store.takeNotice(c)->text, std::string("done"));
        QVERIFY(!store.takeNotice(c)); // shown once
        std::vector<std::string> keys;
        // Stages one document more than a session may hold, so exactly the first is pushed out.
        // With a limit of 3, keys 0 to 3 would be made and key 0 dropped.
        for (int i = 0; i < int(SessionStore::maxStaged) + 1; ++i)
            keys.push_back(store.stage(c, {"lang_cy", "<lang n=\"" + std::to_string(i) + "\"/>"}));
        QVERIFY(!store.staged(c, keys.front())); // the oldest made room
        QCOMPARE(store.staged(c, keys.back())->document, std::string("lang_cy"));
        QVERIFY(!store.staged(a, keys.back())); // another session's key
        store.unstage(c, keys.back());
        QVERIFY(!store.staged(c, keys.back()));
    }

    void signInOutcomesTakeTheSameTime()
    {
        StoreFixture f;
        StaffStore staff(*f.db);
        staff.add("sian", "a good long password");
        SignInGate::Limits limits;
        // The least time before an answer, whatever the outcome. Without it an unknown name, which
        // has no stored hash to check, could be told from a wrong password by a quicker reply.
        limits.answerAfter = 600ms;
        SignInGate gate(staff, limits);
        const auto right = attempt(gate, "10.0.0.1", "SIAN", "a good long password");
        const auto wrong = attempt(gate, "10.0.0.1", "sian", "a wrong password");
        const auto unknown = attempt(gate, "10.0.0.1", "nobody", "a good long password");
        QCOMPARE(right.outcome, Outcome::SignedIn);
        // The gate reports the name as stored, not as typed: SIAN signs in as sian.
        QCOMPARE(right.member, std::string("sian"));
        QCOMPARE(wrong.outcome, Outcome::Refused);
        QCOMPARE(unknown.outcome, Outcome::Refused);
        // The lower bound proves that no outcome is answered early; the upper one leaves 900 ms of
        // slack for a busy machine.
        for (const auto &a : {right, wrong, unknown}) {
            QVERIFY2(a.took >= 600ms, qPrintable(QString::number(a.took.count())));
            QVERIFY2(a.took < 1500ms, qPrintable(QString::number(a.took.count())));
        }
    }

    void signInLimits()
    {
        StoreFixture f;
        StaffStore staff(*f.db);
        staff.add("sian", "a good long password");
        staff.add("huw", "another long password");
        SignInGate::Limits limits;
        // Small limits keep the test short. perClient is above perName, so each can be reached
        // without the other.
        limits.perName = 2;
        limits.perClient = 3;
        limits.answerAfter = 0ms;
        SignInGate gate(staff, limits);
        // Two failures for one name stop it, whoever tries; the right password no longer helps.
        QCOMPARE(attempt(gate, "a", "sian", "wrong one").outcome, Outcome::Refused);
        // A second client makes this attempt, so each client has one failure and only the count
        // for the name reaches its limit of 2.
        QCOMPARE(attempt(gate, "b", "sian", "wrong two").outcome, Outcome::Refused);
        QCOMPARE(attempt(gate, "c", "sian", "a good long password").outcome, Outcome::TooManyAttempts);
        // Client c was just turned away for sian, yet may sign in as huw: the block belongs to the
        // name.
        QCOMPARE(attempt(gate, "c", "huw", "another long password").outcome, Outcome::SignedIn);
        // Three failures from one client stop it for every name.
        QCOMPARE(attempt(gate, "d", "x1", "wrong").outcome, Outcome::Refused);
        // Each name fails once, below the limit of 2, so only the client's count can reach 3.
        // Names that don't exist count too.
        QCOMPARE(attempt(gate, "d", "x2", "wrong").outcome, Outcome::Refused);
        QCOMPARE(attempt(gate, "d", "x3", "wrong").outcome, Outcome::Refused);
        QCOMPARE(attempt(gate, "d", "huw", "another long password").outcome, Outcome::TooManyAttempts);
        // The same name and password pass from another client, so it was d that was blocked, not
        // huw.
        QCOMPARE(attempt(gate, "e", "huw", "another long password").outcome, Outcome::SignedIn);
    }

    // The steps share one data folder and build on each other, so their order matters: the
    // duplicate, the list and the audit all rest on the first add.
    void commands()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        // The password is read twice, as entry and confirmation, one line each. The data folder
        // doesn't exist yet; this command makes it.
        Run r = run({"staff", "add", "sian", "--data", data}, "a good long password\na good long password\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains("sian may sign in"));
        // The prompt goes to standard error, which leaves standard output with the result alone.
        QVERIFY(r.err.contains("Password for sian"));
        QVERIFY(!r.out.contains("a good long password") && !r.err.contains("a good long password"));

        r = run({"staff", "add", "huw", "--data", data}, "a good long password\na different password\n");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("the two passwords differ"), qPrintable(r.err));
        r = run({"staff", "add", "huw", "--data", data}, "short\nshort\n");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("at least 8 characters"), qPrintable(r.err));
        r = run({"staff", "add", "SIAN", "--data", data}, "a good long password\na good long password\n");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("already"), qPrintable(r.err));
        r = run({"staff", "add", "two words", "--data", data});
        // An unfit name gives exit code 2, while the refused passwords and the duplicate above
        // give 1.
        QCOMPARE(r.code, 2);

        r = run({"staff", "list", "--data", data});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith("sian  added "));
        // Both failed attempts to add huw must have left nothing in the store.
        QVERIFY(!r.out.contains("huw"));
        r = run({"staff", "remove", "sian", "--data", data});
        QCOMPARE(r.code, 0);
        r = run({"staff", "remove", "sian", "--data", data});
        QCOMPARE(r.code, 1);
        r = run({"staff", "audit", "--data", data});
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].endsWith("(command line)  removed staff member sian"), qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith("(command line)  added staff member sian"), qPrintable(lines[1]));
    }
};

QTEST_GUILESS_MAIN(TestStaff)
#include "tst_server_staff.moc"
