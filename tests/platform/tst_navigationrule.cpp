#include "platform/webview/NavigationRule.h"

#include <QtTest>

// Where the web view may go from the player page at http://127.0.0.1:8080/app/vimeo/...
class TestNavigationRule : public QObject
{
    Q_OBJECT
private slots:
    void allows_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("the player page again") << "http://127.0.0.1:8080/app/vimeo/html5holder.html?0.3" << true << true;
        QTest::newRow("another page of the server") << "http://127.0.0.1:8080/app/vimeo/next.html?doclink:x" << true << true;
        QTest::newRow("a frame of the server") << "http://127.0.0.1:8080/app/media/a.html" << false << true;
        QTest::newRow("host in capitals") << "HTTP://127.0.0.1:8080/app/" << true << true;
        QTest::newRow("another port") << "http://127.0.0.1:8081/app/" << true << false;
        QTest::newRow("another host") << "http://localhost:8080/app/" << true << false;
        QTest::newRow("another scheme") << "https://127.0.0.1:8080/app/" << true << false;
        QTest::newRow("the server's address as a user name") << "http://127.0.0.1:8080@evil.example/app/" << true << false;
        QTest::newRow("another site") << "https://evil.example/" << true << false;
        QTest::newRow("a frame of another site") << "https://evil.example/frame.html" << false << false;
        QTest::newRow("a local file") << "file:///etc/passwd" << true << false;
        QTest::newRow("data") << "data:text/html,<p>hi" << false << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << true << false;
        QTest::newRow("an empty frame") << "about:blank" << false << true;
        QTest::newRow("a frame of its own text") << "about:srcdoc" << false << true;
        QTest::newRow("an empty page") << "about:blank" << true << false;
        QTest::newRow("about: with more") << "about:blank?x" << false << false;
        QTest::newRow("the bridge's prefix") << "tuoba:[SWVData]e30=" << false << false;
        QTest::newRow("nothing") << "" << true << false;
    }
    void allows()
    {
        QFETCH(QString, url);
        QFETCH(bool, mainFrame);
        QFETCH(bool, allowed);
        const NavigationRule rule(QUrl(QStringLiteral("http://127.0.0.1:8080/app/vimeo/html5holder.html?0.5")));
        QCOMPARE(rule.allows(QUrl(url), mainFrame), allowed);
    }

    void defaultPortsAndOrigins()
    {
        const NavigationRule rule(QUrl(QStringLiteral("https://media.bramble.example/app/")));
        QVERIFY(rule.isAtOrigin(QUrl(QStringLiteral("https://media.bramble.example:443/x"))));
        QVERIFY(!rule.isAtOrigin(QUrl(QStringLiteral("http://media.bramble.example/x"))));
        QCOMPARE(rule.origin(), QStringLiteral("https://media.bramble.example:443"));
        QCOMPARE(NavigationRule::originOf(QUrl(QStringLiteral("http://evil.example/a?b"))), QStringLiteral("http://evil.example:80"));
        QCOMPARE(NavigationRule::originOf(QUrl(QStringLiteral("file:///etc/passwd"))), QStringLiteral("file:"));
        // Without an origin nothing is allowed but empty frames.
        const NavigationRule none;
        QVERIFY(!none.allows(QUrl(QStringLiteral("http://127.0.0.1/")), true));
        QVERIFY(!NavigationRule(QUrl(QStringLiteral("file:///tmp/a.html"))).hasOrigin());
    }
};

QTEST_GUILESS_MAIN(TestNavigationRule)
#include "tst_navigationrule.moc"
