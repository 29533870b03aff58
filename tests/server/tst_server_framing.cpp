// How requests are framed on a connection: bodies the server refuses never turn into requests
// of their own, and what a client sends before its request ends is bounded in size and time.
#include "ServerTestKit.h"

#include <QtTest>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The status of every response in a stream of replies read to its end.
std::vector<int> statuses(const std::string &all)
{
    std::vector<int> out;
    for (std::size_t at = all.find("HTTP/1.1 "); at != std::string::npos; at = all.find("HTTP/1.1 ", at + 1))
        out.push_back(std::atoi(all.c_str() + at + 9));
    return out;
}

std::string whole(const kit::RawReply &r) { return r.headers + "\r\n\r\n" + r.body; }

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    timeval tv{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// Reads until the server closes; false when it has not within the socket's receive timeout.
bool closedByServer(int fd, std::string *received = nullptr)
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0)
            return true;
        if (n < 0)
            return errno == ECONNRESET;
        if (received)
            received->append(buf, static_cast<std::size_t>(n));
    }
}
} // namespace

class TestFraming : public QObject {
    Q_OBJECT
    std::unique_ptr<TestContentServer> server;

private slots:
    void initTestCase()
    {
        server = std::make_unique<TestContentServer>(kit::fixture("xml"));
        QVERIFY2(server->start(), qPrintable(server->errorString()));
    }
    void cleanupTestCase() { QVERIFY(server->stop()); }

    void multipartToFormEndpoint_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("vote") << "wufoo/wufoo_submit.php";
        QTest::newRow("mail") << "php/send.php";
    }
    void multipartToFormEndpoint()
    {
        // The body holds what looks like a request: read as one, it would be answered too.
        QFETCH(QString, endpoint);
        const std::string body = kit::multipart("xyz", "answer", "",
                                                "GET /app/xml/lang_en.xml HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "text/plain");
        const std::string post = "POST " + kit::path(endpoint.toStdString()) +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=xyz\r\n"
                                 "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        const std::string get = "GET " + kit::path("xml/versions.xml") + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        const auto all = statuses(whole(kit::raw(*server, post + get)));
        QVERIFY(!all.empty());
        QVERIFY2(all.front() >= 400 && all.front() < 500, qPrintable(QString::number(all.front())));
        QVERIFY2(all.size() <= 2, qPrintable(QString::number(all.size()) + " responses to two requests"));
        if (all.size() == 2)
            QCOMPARE(all.back(), 200);
    }

    void conflictingContentLength_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("the body's length first") << "26" << "0";
        QTest::newRow("the body's length second") << "0" << "26";
    }
    void conflictingContentLength()
    {
        // A proxy and the server could each take another of the two lengths and cut the stream
        // apart in different places: the request is refused, whichever is the body's.
        QFETCH(QString, first);
        QFETCH(QString, second);
        const std::string vote = "answer=N%C3%B4l+y+b%C3%AAl"; // a current Welsh label, 26 bytes
        const std::string post = "POST " + kit::path("wufoo/wufoo_submit.php") +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: " + first.toStdString() + "\r\nContent-Length: " + second.toStdString() +
                                 "\r\nConnection: close\r\n\r\n" + vote;
        QCOMPARE(statuses(whole(kit::raw(*server, post))), std::vector<int>{400});
    }

    void endlessHeaderLineIsCut()
    {
        // A line that never ends is not buffered without bound: the server refuses or closes
        // long before a few MB.
        const int fd = connectTo(server->port());
        QVERIFY(fd >= 0);
        const std::string start = "GET /app/xml/versions.xml HTTP/1.1\r\nX-Long: ";
        ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        const std::string filler(64 * 1024, 'a');
        std::size_t sent = 0;
        while (sent < 8u * 1024 * 1024) {
            const ssize_t n = ::send(fd, filler.data(), filler.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno == EAGAIN) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (sent > 0 && ::send(fd, filler.data(), 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
                    break;
                continue;
            }
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        QVERIFY2(sent < 8u * 1024 * 1024, "the server took 8 MB of one header line");
        QVERIFY(closedByServer(fd));
        ::close(fd);
    }

    void slowHeadIsDropped()
    {
        // One header line a second: the connection is dropped at the head deadline, however
        // steadily the bytes come.
        const int fd = connectTo(server->port());
        QVERIFY(fd >= 0);
        const auto started = std::chrono::steady_clock::now();
        std::string line = "GET /app/xml/versions.xml HTTP/1.1\r\n";
        bool dropped = false;
        for (int i = 0; i < 30 && !dropped; ++i) {
            if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) < 0)
                dropped = true;
            line = "X-Slow-" + std::to_string(i) + ": 1\r\n";
            char c;
            timeval tv{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            const ssize_t n = ::recv(fd, &c, 1, 0);
            if (n == 0 || (n < 0 && errno == ECONNRESET))
                dropped = true;
        }
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ::close(fd);
        QVERIFY2(dropped, "still connected after 30 header lines");
        QVERIFY2(seconds < 20, qPrintable(QString::number(seconds)));
        // Others are still served.
        QCOMPARE(kit::rawGet(*server, kit::path("xml/versions.xml")).status, 200);
    }

    void bodiesInFlightBounded()
    {
        // 16 MB for every body together, 14 MB of it for uploads: five held uploads of 2.5 MB
        // fit, a sixth is refused at once; votes still have their room; the room comes back.
        TestContentServer small(kit::fixture("xml"), {"--body-memory", "16"});
        QVERIFY2(small.start(), qPrintable(small.errorString()));
        const std::string head = "POST " + kit::path("php/upload.php") +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                                 "Content-Length: 2500000\r\n\r\n";
        const std::string part(1000000, 'x');
        std::vector<int> held;
        for (int i = 0; i < 5; ++i) {
            const int fd = connectTo(small.port());
            QVERIFY(fd >= 0);
            ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
            ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
            held.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int sixth = connectTo(small.port());
        ::send(sixth, head.data(), head.size(), MSG_NOSIGNAL);
        std::string reply;
        QVERIFY(closedByServer(sixth, &reply));
        ::close(sixth);
        QVERIFY2(reply.starts_with("HTTP/1.1 503 "), reply.c_str());
        QVERIFY2(reply.find("Retry-After: 10") != std::string::npos, reply.c_str());
        auto c = kit::client(small);
        QCOMPARE(kit::postForm(*c, "wufoo/wufoo_submit.php", {{"answer", "Nôl y bêl"}})->status, 200);
        for (int fd : held)
            ::close(fd);
        QTRY_VERIFY_WITH_TIMEOUT(kit::upload(*c, kit::jpegOfSize(2000000))->status == 200, 5000);
        QVERIFY(small.stop());
    }

    void slowBodyDropped()
    {
        // One byte a second keeps the connection from being idle, but a body must come at
        // 1,000 bytes a second once the first 10 s are over.
        const int fd = connectTo(server->port());
        QVERIFY(fd >= 0);
        const std::string head = "POST " + kit::path("php/upload.php") +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                                 "Content-Length: 100000\r\n\r\n";
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        const auto started = std::chrono::steady_clock::now();
        bool dropped = false;
        for (int i = 0; i < 25 && !dropped; ++i) {
            if (::send(fd, "x", 1, MSG_NOSIGNAL) < 0)
                dropped = true;
            char c;
            timeval tv{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            const ssize_t n = ::recv(fd, &c, 1, 0);
            if (n == 0 || (n < 0 && errno == ECONNRESET))
                dropped = true;
        }
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ::close(fd);
        QVERIFY2(dropped, "still connected after 25 s of a trickled body");
        QVERIFY2(seconds > 9 && seconds < 16, qPrintable(QString::number(seconds)));
    }
};

QTEST_GUILESS_MAIN(TestFraming)
#include "tst_server_framing.moc"
