// The per-client limits of votes and mails, behind a trusted proxy and without one.
#include "ServerTestKit.h"

#include <QtTest>

namespace {
const std::string label = "N%C3%B4l+y+b%C3%AAl"; // a Welsh label of the sample poll

// One request on a fresh connection, as a proxy would pass it on with X-Forwarded-For.
int post(const TestContentServer &server, const std::string &rest, const std::string &body,
         const std::string &forwardedFor)
{
    const std::string request = "POST " + kit::path(rest) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                (forwardedFor.empty() ? "" : "X-Forwarded-For: " + forwardedFor + "\r\n") +
                                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return kit::raw(server, request).status;
}

int vote(const TestContentServer &server, const std::string &forwardedFor)
{
    return post(server, "wufoo/wufoo_submit.php", "answer=" + label, forwardedFor);
}

int mail(const TestContentServer &server, const std::string &forwardedFor)
{
    return post(server, "php/send.php",
                "to_email=show%40example.org&from_email=parent%40example.com&subject=Hi&message=Hello", forwardedFor);
}
} // namespace

class TestClientLimits : public QObject {
    Q_OBJECT
private slots:
    void votesPerClientAndMinute()
    {
        TestContentServer server(kit::fixture("xml"), {"--vote-limit", "3", "--trusted-proxy", "127.0.0.1"});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(vote(server, "198.51.100.1"), 200);
        QCOMPARE(vote(server, "198.51.100.1"), 429);
        // What the client wrote itself in front of the proxy's hop changes nothing.
        QCOMPARE(vote(server, "203.0.113.9, 198.51.100.1"), 429);
        // Another client behind the same proxy votes.
        QCOMPARE(vote(server, "198.51.100.2"), 200);
        QString out;
        QVERIFY(server.runAdmin({"poll", "results"}, &out));
        QVERIFY2(out.contains("Total: 4"), qPrintable(out));
        QVERIFY2(server.log().contains("votes refused: over 3 from one client in a minute"), qPrintable(server.log()));
        // A new poll: the client votes again.
        QVERIFY(server.setPoll({"Q", QString::fromUtf8("Nôl y bêl"), "B", "C"}, {"Q", "A", "B", "C"}));
        QCOMPARE(vote(server, "198.51.100.1"), 200);
        QVERIFY(server.stop());
    }

    void forwardedForIgnoredWithoutTrustedProxy()
    {
        // Any client could write the header: without --trusted-proxy the peer counts.
        TestContentServer server(kit::fixture("xml"), {"--vote-limit", "2", "--mail-limit", "2"});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QCOMPARE(vote(server, "198.51.100.1"), 200);
        QCOMPARE(vote(server, "198.51.100.2"), 200);
        QCOMPARE(vote(server, "198.51.100.3"), 429);
        QCOMPARE(mail(server, "198.51.100.1"), 200);
        QCOMPARE(mail(server, "198.51.100.2"), 200);
        QCOMPARE(mail(server, "198.51.100.3"), 429);
        QVERIFY(server.stop());
    }

    void mailPerForwardedClient()
    {
        TestContentServer server(kit::fixture("xml"), {"--mail-limit", "2", "--trusted-proxy", "127.0.0.0/8"});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QCOMPARE(mail(server, "198.51.100.1"), 200);
        QCOMPARE(mail(server, "198.51.100.1"), 200);
        QCOMPARE(mail(server, "198.51.100.1"), 429);
        QCOMPARE(mail(server, "198.51.100.2"), 200);
        // Two hosts of one IPv6 network are one client.
        QCOMPARE(mail(server, "2001:db8:0:1::a"), 200);
        QCOMPARE(mail(server, "2001:db8:0:1::b"), 200);
        QCOMPARE(mail(server, "2001:db8:0:1::c"), 429);
        QVERIFY(server.stop());
    }

    void badTrustedProxyRefused()
    {
        TestContentServer server(kit::fixture("xml"), {"--trusted-proxy", "proxy.example.org"});
        QVERIFY(!server.start(5000));
        QVERIFY2(server.log().contains("--trusted-proxy takes an IP address"), qPrintable(server.log()));
    }
};

QTEST_GUILESS_MAIN(TestClientLimits)
#include "tst_server_client_limits.moc"
