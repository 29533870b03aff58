/*
 * Runs HttpClient against an HttpTestServer, covering plain replies, failures, form posts,
 * multipart uploads, dropped callbacks and download limits. Most tests hand a request to run(),
 * which spins the event loop until the callback has stored a reply; the test then compares that
 * reply with what the server recorded. Tests about timing call get() themselves, so that they can
 * look at the client before any event is handled. limits() also puts the shared Ticker under
 * manual control, so long deadlines need no real waiting.
 */
#include "common/HttpTestServer.h"
#include "common/Spin.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Ticker.h"

#include <QSslSocket>
#include <QTest>
#include <optional>

// The app's HTTP client against a real server on 127.0.0.1.
class TestHttpClient : public QObject
{
    Q_OBJECT

private slots:
    void get_data();
    void get();
    void completesOnALaterTurn();
    void refusedConnectionFails();
    void silentServerEndsByTimeout();
    void formPostIsUrlEncoded();
    void multipartUpload();
    void destroyedContextDropsTheCallback();
    void httpsIsAvailable();
    void limits_data();
    void limits();

private:
    // Starts a request and waits for its callback. The int that the request returns is dropped.
    // The result is empty if the wait ended without a reply, so callers check it before reading
    // through it.
    static std::optional<HttpReply> run(const std::function<int(HttpClient::Callback)> &start)
    {
        std::optional<HttpReply> result;
        start([&result](const HttpReply &reply) { result = reply; });
        spinUntil([&] { return result.has_value(); });
        return result;
    }
};

void TestHttpClient::get_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("ok");
    QTest::newRow("200") << 200 << true;
    QTest::newRow("204") << 204 << true;
    QTest::newRow("404") << 404 << false;
    QTest::newRow("500") << 500 << false;
}

void TestHttpClient::get()
{
    QFETCH(int, status);
    QFETCH(bool, ok);
    HttpTestServer server;
    server.setReply("/doc", status == 204 ? QByteArray() : QByteArray("<a/>"), status);
    HttpClient client;
    const auto reply = run([&](auto done) {
        // The part after '?' is the query: the server files the request under "/doc" and keeps
        // "0.5" apart, as the checks below expect.
        return client.get(QUrl(server.url("doc?0.5")), nullptr, done);
    });
    QVERIFY(reply);
    QCOMPARE(reply->ok, ok);
    QCOMPARE(reply->status, status);
    // The error text and ok must agree: empty for 200 and 204, filled for 404 and 500 although the
    // server did answer.
    QCOMPARE(reply->error.isEmpty(), ok);
    if (status == 200)
        QCOMPARE(reply->body, QByteArray("<a/>"));
    // Exactly one request, for the failing statuses too: the client must not try again by itself.
    QCOMPARE(server.requestCount("/doc"), 1);
    QCOMPARE(server.requests().front().query, std::string("0.5"));
}

void TestHttpClient::completesOnALaterTurn()
{
    // Even a request that fails at once (nothing listening) reports after get() has returned.
    HttpTestServer server;
    // The address is taken while the server runs; after stop() it names a port where nothing
    // listens.
    const QString url = server.url("x");
    server.stop();
    HttpClient client;
    bool called = false;
    client.get(QUrl(url), nullptr, [&](const HttpReply &) { called = true; });
    // No event has been handled since get(), so the request has to be pending still, whatever its
    // fate.
    QVERIFY(!called);
    QCOMPARE(client.pendingCount(), 1);
    QVERIFY(spinUntil([&] { return called; }));
    QCOMPARE(client.pendingCount(), 0);
}

void TestHttpClient::refusedConnectionFails()
{
    HttpTestServer server;
    const QString url = server.url("x");
    server.stop();
    HttpClient client;
    const auto reply = run([&](auto done) { return client.get(QUrl(url), nullptr, done); });
    QVERIFY(reply);
    QVERIFY(!reply->ok);
    // No HTTP answer came, so there is no status to report and 0 stands in for it.
    QCOMPARE(reply->status, 0);
    QVERIFY(!reply->error.isEmpty());
}

void TestHttpClient::silentServerEndsByTimeout()
{
    QCOMPARE(HttpClient().transferTimeout(), HttpClient::DEFAULT_TRANSFER_TIMEOUT_MS);
    HttpTestServer server;
    server.setSilent(true);
    HttpClient client;
    client.setTransferTimeout(300);
    const auto reply = run([&](auto done) { return client.get(QUrl(server.url("x")), nullptr, done); });
    QVERIFY2(reply, "a silent server must end in a failure, not hang");
    QVERIFY(!reply->ok);
    // The request did arrive, which shows that the failure came from the server's silence and not
    // from the connection.
    QCOMPARE(server.requestCount("/x"), 1);
}

void TestHttpClient::formPostIsUrlEncoded()
{
    HttpTestServer server;
    server.setReply("/php/send.php", "1", 200, "text/plain");
    HttpClient client;
    const HttpClient::Fields fields{{"answer", "Selsig & caws = 100%"}, {"subject", "Llun gan Bramble+Fidget ✓"}};
    const auto reply = run([&](auto done) {
        return client.postForm(QUrl(server.url("php/send.php")), fields, nullptr, done);
    });
    QVERIFY(reply && reply->ok);
    QCOMPARE(reply->body, QByteArray("1"));
    const HttpTestServer::Request request = server.requests().front();
    QCOMPARE(request.method, std::string("POST"));
    QCOMPARE(request.contentType, std::string("application/x-www-form-urlencoded"));
    // Decoded by the server exactly as sent: '&', '=', '+' and non-ASCII survive.
    QCOMPARE(QUrl::fromPercentEncoding(QByteArray::fromStdString(request.body)),
             QStringLiteral("answer=Selsig & caws = 100%&subject=Llun gan Bramble+Fidget ✓"));
    QCOMPARE(QByteArray::fromStdString(request.body), HttpClient::encodeForm(fields));
    // Percent-decoding leaves '+' alone, so the comparison above cannot tell an encoded plus from
    // a raw one. The raw body is searched as well: a space must travel as %20 and a plus as %2B.
    QVERIFY(request.body.find_first_of(" +") == std::string::npos);
}

void TestHttpClient::multipartUpload()
{
    HttpTestServer server;
    HttpTestServer::Request received;
    server.setHandler("/php/upload.php", [&](const HttpTestServer::Request &request) {
        received = request;
        return HttpTestServer::Reply{200, "fileName=bramble_1.jpg", "text/plain"};
    });
    HttpClient client;
    // The explicit length carries the bytes past the C string rules, under which the text would
    // end before the zero byte. An upload that treated the data as text would lose it.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 picture bytes \x00\x01", 20);
    const auto reply = run([&](auto done) {
        return client.upload(QUrl(server.url("php/upload.php")), {"Filedata", "bramble_1.jpg", "image/jpeg", jpeg},
                             {{"kind", "photo"}}, nullptr, done);
    });
    QVERIFY(reply && reply->ok);
    QCOMPARE(reply->body, QByteArray("fileName=bramble_1.jpg"));
    QVERIFY(QByteArray::fromStdString(received.contentType).startsWith("multipart/form-data; boundary="));
    // One part is the file and the other the "kind" field; both are looked up by their form names.
    QCOMPARE(received.parts.size(), size_t(2));
    const auto &file = received.parts.at("Filedata");
    QCOMPARE(file.fileName, std::string("bramble_1.jpg"));
    QCOMPARE(file.contentType, std::string("image/jpeg"));
    QCOMPARE(QByteArray::fromStdString(file.content), jpeg);
    QCOMPARE(received.parts.at("kind").content, std::string("photo"));
}

void TestHttpClient::destroyedContextDropsTheCallback()
{
    HttpTestServer server;
    server.setReply("/doc", "<a/>");
    HttpClient client;
    bool called = false;
    auto *context = new QObject;
    client.get(QUrl(server.url("doc")), context, [&](const HttpReply &) { called = true; });
    // Deleting the context must drop the request at once: the pending count is read before any
    // event is handled.
    delete context;
    QCOMPARE(client.pendingCount(), 0);
    // The condition is never true, so this spins for the full 300 ms and gives a late callback the
    // chance to show itself.
    spinUntil([] { return false; }, 300);
    QVERIFY(!called);
}

void TestHttpClient::httpsIsAvailable()
{
    // https bases need Qt's TLS backend and OpenSSL at run time.
    QVERIFY2(QSslSocket::supportsSsl(), qPrintable(QSslSocket::availableBackends().join(u',')));
}


// Each failing row is built so that one limit is the one to end the transfer, and the error text
// tells which. A size or deadline of 0 stands for the client's default, as the rows that quote the
// DEFAULT_ constants show.
void TestHttpClient::limits_data()
{
    using D = HttpTestServer::Delivery;
    const int far = 600000;  // a deadline the case never reaches
    QTest::addColumn<int>("delivery");
    QTest::addColumn<int>("firstByteMs");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::newRow("silent, first-byte budget") << int(D::Silent) << 1000 << qint64(0) << far << false << "no answer within 1000 ms";
    // The first bytes arrive in time, so the 1000 ms budget must not fire later in the slow reply;
    // the 4-byte cap ends it instead.
    QTest::newRow("trickle keeps the budget") << int(D::Trickle) << 1000 << qint64(4) << far << false << "larger than 4 bytes";
    QTest::newRow("trickle, whole-reply deadline") << int(D::Trickle) << 1000 << qint64(0) << 3000 << false
                                                   << "not complete within 3000 ms";
    QTest::newRow("trickle, the default deadline") << int(D::Trickle) << 0 << qint64(0) << 0 << false
                                                   << QStringLiteral("not complete within %1 ms").arg(HttpClient::DEFAULT_DEADLINE_MS);
    QTest::newRow("declared too large") << int(D::Huge) << 0 << qint64(1024 * 1024) << far << false << "larger than 1048576 bytes";
    QTest::newRow("no length, too large") << int(D::Stream) << 0 << qint64(1024 * 1024) << far << false
                                          << "larger than 1048576 bytes";
    // The cap has to stay below 32 MiB, or the bytesSent() check at the end of limits() would fail
    // for this row.
    QTest::newRow("no length, the default cap") << int(D::Stream) << 0 << qint64(0) << far << false
                                                << QStringLiteral("larger than %1 bytes").arg(HttpClient::DEFAULT_MAX_BYTES);
    QTest::newRow("within all") << int(D::Whole) << 1000 << qint64(1024) << 1000 << true << "";
}

// Bounds on one download: the first-byte budget and the deadline run on the Ticker, the size
// cap stops the transfer while it arrives, before the body is held.
void TestHttpClient::limits()
{
    QFETCH(int, delivery);
    QFETCH(int, firstByteMs);
    QFETCH(qint64, maxBytes);
    QFETCH(int, deadlineMs);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    // The Ticker is one instance shared by all rows, so each row resets it before its own request
    // starts.
    Ticker::instance().setManual();
    Ticker::instance().reset();
    HttpTestServer server;
    // 1 GiB for the stream, against 200 MiB otherwise. Both are far above the 32 MiB allowed at
    // the end, so a client that read the whole body would be noticed.
    const qint64 streamed = 1024LL * 1024 * 1024;
    server.setDelivery("/x", HttpTestServer::Delivery(delivery), delivery == int(HttpTestServer::Delivery::Stream)
                                                                      ? streamed
                                                                      : 200LL * 1024 * 1024);
    HttpClient client;
    std::optional<HttpReply> reply;
    client.get(QUrl(server.url("x")), nullptr, [&reply](const HttpReply &r) { reply = r; },
               HttpLimits{maxBytes, firstByteMs, deadlineMs});
    // The request reaches the server and its first bytes come back before the clock moves.
    QVERIFY(spinUntil([&] { return server.totalRequests() > 0; }, 5000, 0));
    // With the clock still standing, a reply stopped by its size can finish here. The result is
    // not checked, because rows that wait for a time limit are still open; the next wait lets the
    // clock run for them.
    spinUntil([&] { return reply.has_value(); }, 500, 0);
    if (!reply)
        QVERIFY(spinUntil([&] { return reply.has_value(); }, 10000, 100));
    QCOMPARE(reply->ok, ok);
    QCOMPARE(reply->error, error);
    // A failed download hands over no partial body, even when bytes had already arrived.
    if (!ok)
        QVERIFY(reply->body.isEmpty());
    // Stopped while arriving: the server sent little more than the cap (and what the sockets
    // hold), not the whole body.
    QVERIFY2(server.bytesSent("/x") < 32 * 1024 * 1024, qPrintable(QString::number(server.bytesSent("/x"))));
}

QTEST_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
