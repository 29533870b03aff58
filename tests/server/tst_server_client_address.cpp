// Who a request comes from, for the per-client limits: X-Forwarded-For only from trusted proxies.
#include "ClientAddress.h"

#include <QtTest>

using bramble::ClientAddress;

// Each check is a table: Qt Test runs a slot once for each row of the slot of the same name ending
// in _data. The client rows give trusted networks, the connecting peer and the header lines, and
// client() parses the networks first, then asks ClientAddress who the request comes from. The
// other two pairs cover network texts that must be refused and the key under which an address is
// counted.
class TestClientAddress : public QObject {
    Q_OBJECT
private slots:
    void client_data()
    {
        QTest::addColumn<QStringList>("trusted");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QStringList>("forwardedFor");
        QTest::addColumn<QString>("client");
        const QStringList proxy{"127.0.0.1"};
        QTest::newRow("no proxy is trusted") << QStringList{} << "127.0.0.1" << QStringList{"1.2.3.4"} << "127.0.0.1";
        QTest::newRow("a peer that is not a trusted proxy")
            << proxy << "198.51.100.7" << QStringList{"1.2.3.4"} << "198.51.100.7";
        QTest::newRow("trusted proxy") << proxy << "127.0.0.1" << QStringList{"1.2.3.4"} << "1.2.3.4";
        QTest::newRow("what the client wrote before the proxy's hop")
            << proxy << "127.0.0.1" << QStringList{"6.6.6.6, 1.2.3.4"} << "1.2.3.4";
        QTest::newRow("one header line per hop")
            << proxy << "127.0.0.1" << QStringList{"6.6.6.6", "1.2.3.4"} << "1.2.3.4";
        QTest::newRow("a chain of trusted proxies")
            << QStringList{"10.0.0.0/8", "127.0.0.1"} << "127.0.0.1" << QStringList{"6.6.6.6, 1.2.3.4, 10.1.2.3"}
            << "1.2.3.4";
        QTest::newRow("every hop trusted: the furthest")
            << QStringList{"10.0.0.0/8"} << "10.0.0.1" << QStringList{"10.0.0.9, 10.0.0.8"} << "10.0.0.9";
        QTest::newRow("no header from a trusted proxy") << proxy << "127.0.0.1" << QStringList{} << "127.0.0.1";
        // The unreadable item comes last, so the walk ends there and falls back to the peer
        // instead of looking past it at 1.2.3.4.
        QTest::newRow("unreadable hop: the proxy counts")
            << proxy << "127.0.0.1" << QStringList{"1.2.3.4, unknown"} << "127.0.0.1";
        QTest::newRow("IPv6 in brackets with a port")
            << proxy << "127.0.0.1" << QStringList{"[2001:db8::1]:443"} << "2001:db8::1";
        QTest::newRow("IPv4 with a port") << proxy << "127.0.0.1" << QStringList{"1.2.3.4:5678"} << "1.2.3.4";
        QTest::newRow("empty items") << proxy << "127.0.0.1" << QStringList{" 1.2.3.4 , ,"} << "1.2.3.4";
        QTest::newRow("IPv4-mapped peer") << proxy << "::ffff:127.0.0.1" << QStringList{"1.2.3.4"} << "1.2.3.4";
        QTest::newRow("IPv6 proxy network")
            << QStringList{"fd00::/8"} << "fd12::1" << QStringList{"2001:db8::5"} << "2001:db8::5";
        QTest::newRow("outside the network") << QStringList{"10.0.0.0/24"} << "10.0.1.1" << QStringList{"1.2.3.4"}
                                              << "10.0.1.1";
    }
    void client()
    {
        QFETCH(QStringList, trusted);
        QFETCH(QString, peer);
        QFETCH(QStringList, forwardedFor);
        QFETCH(QString, client);
        std::vector<ClientAddress::Network> networks;
        for (const auto &t : trusted) {
            // A text that does not parse ends the row here, before the result is dereferenced.
            const auto n = ClientAddress::parseNetwork(t.toStdString());
            QVERIFY2(n, qPrintable(t));
            networks.push_back(*n);
        }
        // One list item is one header line, which may itself hold several hops separated by
        // commas.
        std::vector<std::string> lines;
        for (const auto &line : forwardedFor)
            lines.push_back(line.toStdString());
        QCOMPARE(QString::fromStdString(ClientAddress(networks).of(peer.toStdString(), lines)), client);
    }

    void badNetworks_data()
    {
        QTest::addColumn<QString>("text");
        // A prefix may not exceed 32 bits for IPv4 or 128 for IPv6, and a trailing space is
        // refused, not trimmed.
        for (const char *bad : {"", "localhost", "10.0.0.0/33", "1.2.3.4/", "::/129", "1.2.3", "1.2.3.4/-1",
                                "::ffff:10.0.0.0/64", "1.2.3.4 "})
            QTest::newRow(bad) << bad;
    }
    void badNetworks()
    {
        QFETCH(QString, text);
        QVERIFY(!ClientAddress::parseNetwork(text.toStdString()));
    }

    void limitKeys_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("key");
        QTest::newRow("IPv4") << "192.0.2.4" << "192.0.2.4";
        // A /64 keeps the first four groups, so the hosts of one network share a key.
        QTest::newRow("IPv6: its /64") << "2001:db8:1:2:3:4:5:6" << "2001:db8:1:2::/64";
    }
    void limitKeys()
    {
        QFETCH(QString, address);
        QFETCH(QString, key);
        QCOMPARE(QString::fromStdString(ClientAddress::limitKey(address.toStdString())), key);
    }
};

QTEST_GUILESS_MAIN(TestClientAddress)
#include "tst_server_client_address.moc"
