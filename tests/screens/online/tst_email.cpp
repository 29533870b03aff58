/*
 * Sends mail over real HTTP to servers started by the tests: a scripted one for chosen replies,
 * and the content server to see a message reach its outbox. Each test sets the address, attaches
 * an Outcome, calls sendEmail and then, unless the refusal is immediate, runs the event loop until
 * a signal arrives. Where a second signal would be wrong, a further short spin gives it the chance
 * to appear before the total is checked. The sending switch is shared saved state, so it is set
 * again before each run.
 */
#include "TestContentServer.h"
#include "common/HttpTestServer.h"
#include "common/Spin.h"
#include "core/Save.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Ticker.h"
#include "screens/online/Email.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Both addresses have to pass the sender's own check, because the refusal rows below replace one
// of them at a time and expect the other to be accepted.
const QString SHOW = QStringLiteral("post@bramble.example");
const QString CHILD = QStringLiteral("young.viewer@example.org");

// The form fields of a URL-encoded body, decoded ("+" is not a space in what the app sends).
QMap<QString, QString> fieldsOf(const std::string &body)
{
    QMap<QString, QString> fields;
    // The body is split at "&" and "=" before anything is decoded, so an escaped one inside a
    // value does no harm: "a=1%3D2" gives the name "a" and the value "1=2".
    for (const QByteArray &pair : QByteArray::fromStdString(body).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        fields.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(eq))),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1))));
    }
    return fields;
}

// Counts both signals of one Email. Create it before calling sendEmail, since a refusal is
// signalled before that call returns and a spy misses what came earlier. Declared after the Email,
// it is also destroyed first.
struct Outcome
{
    explicit Outcome(Email &email) : success(&email, &Email::email_success), failed(&email, &Email::email_failed) {}
    int total() const { return int(success.count() + failed.count()); }
    QSignalSpy success;
    QSignalSpy failed;
};

} // namespace

// The message form's mail sender: its request, how it reads the reply, and that every send ends
// in exactly one outcome.
class TestEmail : public QObject
{
    Q_OBJECT
    QTemporaryDir m_storage;
private slots:
    // Qt Test calls this once, ahead of the first init, so the folder is set before setSending
    // first writes. QTemporaryDir removes the folder when the test object is destroyed.
    void initTestCase()
    {
        // The saved data (whether sending is on) lives in a folder of the suite's own.
        qputenv("BRAMBLE_STORAGE", m_storage.path().toUtf8());
        Save::closeForTesting();
    }
    // Runs before each data row as well as each plain test, which undoes the setSending(false) of
    // the last refusal row.
    void init()
    {
        Ticker::instance().setManual();
        Save::setSending(true);
    }

    void requestCarriesTheFormAsTyped()
    {
        HttpTestServer server;
        server.setReply("/php/send.php", "1", 200, "text/plain");
        Email email;
        email.setUrl(server.url(QStringLiteral("php/send.php")));
        Outcome outcome(email);
        // Holds the characters that have a meaning in the body. If "&" went out raw, fieldsOf
        // would end the subject after "Fidget " and find a sixth field, " co = 1+1".
        const QString subject = QStringLiteral("Neges i Bramble a Fidget & co = 1+1");
        email.sendEmail(SHOW, CHILD, QString(), subject);
        QVERIFY(spinUntil([&] { return outcome.total() > 0; }));
        QCOMPARE(outcome.success.count(), 1);
        QCOMPARE(server.requestCount("/php/send.php"), 1);
        const HttpTestServer::Request request = server.requests().front();
        QCOMPARE(request.method, std::string("POST"));
        QCOMPARE(request.contentType, std::string("application/x-www-form-urlencoded"));
        // Every reserved character is escaped, "+" included, so the server reads them back.
        QVERIFY(request.body.find("1%2B1") != std::string::npos);
        const QMap<QString, QString> fields = fieldsOf(request.body);
        QCOMPARE(fields.value(QStringLiteral("to_email")), SHOW);
        QCOMPARE(fields.value(QStringLiteral("from_email")), CHILD);
        // Presence is checked separately, because value() also returns an empty string for a field
        // that is missing.
        QVERIFY(fields.contains(QStringLiteral("message")));
        QCOMPARE(fields.value(QStringLiteral("message")), QString()); // an empty message stays empty
        QCOMPARE(fields.value(QStringLiteral("subject")), subject);
        // The test never passes this field: the sender adds it by itself, making five with the
        // four arguments.
        QCOMPARE(fields.value(QStringLiteral("include_glimmet")), QStringLiteral("yes"));
        QCOMPARE(fields.size(), 5);
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("success");
        // Among these rows only the exact body "1" succeeds. The reply is not trimmed, so one line
        // break after it already makes a failure.
        QTest::newRow("1") << QByteArray("1") << 200 << true;
        QTest::newRow("1 and a line break") << QByteArray("1\n") << 200 << false;
        QTest::newRow("0") << QByteArray("0") << 200 << false;
        QTest::newRow("empty") << QByteArray() << 200 << false;
        QTest::newRow("refused with 400") << QByteArray("0") << 400 << false;
        QTest::newRow("server error") << QByteArray() << 500 << false;
    }
    void replies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, success);
        HttpTestServer server;
        server.setReply("/php/send.php", body, status, "text/plain");
        Email email;
        email.setUrl(server.url(QStringLiteral("php/send.php")));
        Outcome outcome(email);
        email.sendEmail(SHOW, CHILD, QStringLiteral("Woof"), QStringLiteral("Hi"));
        QVERIFY(spinUntil([&] { return outcome.total() > 0; }));
        // The condition is never true, so this simply keeps events running for 100 ms, long enough
        // for a stray second signal to be counted.
        spinUntil([] { return false; }, 100);
        QCOMPARE(outcome.total(), 1);
        // With the total fixed at 1, no success means that the one outcome was a failure.
        QCOMPARE(outcome.success.count(), success ? 1 : 0);
    }

    void transportFailureGivesExactlyOneFailure()
    {
        HttpTestServer server;
        // The address is taken while the server is up and the server is stopped afterwards, so it
        // names a real port where nobody answers.
        const QString url = server.url(QStringLiteral("php/send.php"));
        server.stop();
        Email email;
        email.setUrl(url);
        Outcome outcome(email);
        email.sendEmail(SHOW, CHILD, QStringLiteral("Woof"), QStringLiteral("Hi"));
        QCOMPARE(outcome.total(), 0); // never before the request has had its chance
        QVERIFY(spinUntil([&] { return outcome.total() > 0; }));
        spinUntil([] { return false; }, 200);
        QCOMPARE(outcome.failed.count(), 1);
        QCOMPARE(outcome.total(), 1);
    }

    void refusedAddressesFailAtOnceAndSendNothing_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("sending");
        // Each row spoils one condition and keeps the other two good, so a failure can be put down
        // to that condition alone.
        QTest::newRow("sender") << SHOW << QStringLiteral("a@b.cd") << true;
        QTest::newRow("recipient (a show mailbox that fails the rule)") << QStringLiteral("post@bramble") << CHILD << true;
        QTest::newRow("sending switched off") << SHOW << CHILD << false;
    }
    void refusedAddressesFailAtOnceAndSendNothing()
    {
        QFETCH(QString, to);
        QFETCH(QString, from);
        QFETCH(bool, sending);
        Save::setSending(sending);
        HttpTestServer server;
        server.setReply("/php/send.php", "1", 200, "text/plain");
        Email email;
        email.setUrl(server.url(QStringLiteral("php/send.php")));
        Outcome outcome(email);
        email.sendEmail(to, from, QStringLiteral("Woof"), QStringLiteral("Hi"));
        // No events have run since the call, so the signal must have been emitted directly inside
        // sendEmail, unlike a transport failure, which arrives later.
        QCOMPARE(outcome.failed.count(), 1); // before sendEmail returned
        spinUntil([] { return false; }, 100);
        QCOMPARE(outcome.total(), 1);
        // Checked after the spin, when a request sent in spite of the refusal would have had time
        // to arrive.
        QCOMPARE(server.totalRequests(), 0);
    }

    void theContentServerQueuesTheMessage()
    {
        TestContentServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Email email;
        // The path is joined on without a slash, so baseUrlString has to end in one.
        email.setUrl(server.baseUrlString() + QStringLiteral("php/send.php"));
        Outcome outcome(email);
        email.sendEmail(SHOW, CHILD, QStringLiteral("Bramble, my dog says woof + hello!"), QStringLiteral("Neges"));
        QVERIFY(spinUntil([&] { return outcome.total() > 0; }));
        QCOMPARE(outcome.success.count(), 1);
        QString output;
        // Message 1 is the one just sent, because this server was started for this test and has
        // received nothing else.
        QVERIFY(server.runAdmin({QStringLiteral("outbox"), QStringLiteral("show"), QStringLiteral("1")}, &output));
        QVERIFY2(output.contains(QStringLiteral("woof + hello!")), qPrintable(output));
        // The address is escaped for the pattern, as its dots would otherwise match any character.
        // The viewer's address is expected as the one replies go to.
        QVERIFY2(output.contains(QRegularExpression(QStringLiteral("Reply-To:\\s+") + QRegularExpression::escape(CHILD))),
                 qPrintable(output));
    }
};

// No screen is involved, so the application object is created without a GUI and the suite needs no
// display.
QTEST_GUILESS_MAIN(TestEmail)
#include "tst_email.moc"
