/*
 * Feeds locations straight into a bridge that has no view and reads the statements it would run in
 * the page. A message travels as Base64 JSON in both directions: behind a prefix and a marker on
 * its way in, inside a doCall statement on its way out. Calls go to registered handlers by method
 * name, and a handler's result goes back only if the message names a callBack. Everything here
 * happens within the call, so results are checked directly, without spinning.
 */
#include "platform/io/BridgeMessage.h"
#include "platform/webview/WebViewBridge.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Base64 is plain ASCII, so Latin-1 loses nothing, even where the JSON holds UTF-8 text.
QString payloadOf(const QByteArray &json) { return QString::fromLatin1(json.toBase64()); }
QString location(const QString &prefix, const QByteArray &json) { return prefix + QStringLiteral("[SWVData]") + payloadOf(json); }

// The message inside a statement the bridge ran: BrambleBridge.doCall('<payload>');
QJsonObject messageOf(const QString &statement)
{
    // Cuts the payload out by length: the head has 22 characters and the closing quote, bracket
    // and semicolon are 3, so a statement of 33 characters holds 8 of payload. Anything of another
    // form gives an empty object, which no expected reply equals.
    const QString head = QStringLiteral("BrambleBridge.doCall('");
    if (!statement.startsWith(head) || !statement.endsWith(QStringLiteral("');")))
        return {};
    const QString payload = statement.mid(head.size(), statement.size() - head.size() - 3);
    return QJsonDocument::fromJson(QByteArray::fromBase64(payload.toLatin1())).object();
}

} // namespace

// The app's side of the bridge, without a page: locations in, statements out.
class TestWebViewBridge : public QObject
{
    Q_OBJECT
    QTemporaryDir m_storage;

private slots:
    // Set before the first bridge is made, so that paths taken from this variable lead into the
    // temporary folder.
    void initTestCase() { qputenv("BRAMBLE_STORAGE", m_storage.path().toUtf8()); }

    void pageToApp_data()
    {
        QTest::addColumn<QString>("location");
        // True means that the bridge takes the location for itself, whether or not the message in
        // it could be used; false leaves it to the page as an ordinary navigation.
        QTest::addColumn<bool>("intercepted");
        QTest::addColumn<int>("calls");       // calls of the "echo" handler
        QTest::addColumn<QString>("arguments"); // what it got, as JSON
        QTest::addColumn<QString>("reply");     // the reply's JSON, or empty for none

        const QString own = QStringLiteral("tuoba:");
        QTest::newRow("call without callBack")
            << location(own, R"({"method":"echo","arguments":["a",2]})") << true << 1 << R"(["a",2])" << "";
        // The echo handler returns its first argument, so "hi" comes back as the only argument of
        // a call to the method that callBack names. Expected JSON lists "arguments" before
        // "method" because QJsonObject sorts its keys.
        QTest::newRow("call with callBack gets the result back")
            << location(own, R"({"method":"echo","arguments":["hi"],"callBack":"[SWVMethod]echo"})") << true << 1
            << R"(["hi"])" << R"({"arguments":["hi"],"method":"[SWVMethod]echo"})";
        QTest::newRow("field order carries no meaning")
            << location(own, R"({"callBack":"[SWVMethod]echo","arguments":["x"],"method":"echo"})") << true << 1
            << R"(["x"])" << R"({"arguments":["x"],"method":"[SWVMethod]echo"})";
        // The handler here is "quiet", which returns an empty text. The 0 stands for calls of
        // "echo" alone.
        QTest::newRow("empty result: no reply though one is asked for")
            << location(own, R"({"method":"quiet","arguments":[],"callBack":"[SWVMethod]quiet"})") << true << 0 << ""
            << "";
        // The letter ŵ takes two bytes in UTF-8, so decoding the payload as Latin-1 would break
        // it.
        QTest::newRow("Welsh text survives UTF-8 and Base64")
            << location(own, QStringLiteral(R"({"method":"echo","arguments":["Fideo ŵy"]})").toUtf8()) << true << 1
            << QStringLiteral(R"(["Fideo ŵy"])") << "";
        // %5B and %5D are the square brackets: the marker must be found in an address that was
        // encoded on the way.
        QTest::newRow("percent-encoded marker")
            << QStringLiteral("tuoba:%5BSWVData%5D") + payloadOf(R"({"method":"echo","arguments":[]})") << true << 1
            << "[]" << "";
        // The junk goes in after the first group of four characters. The 33 bytes of JSON fill 44
        // characters without padding, so the '=' added here is the first one, and the text after
        // it must not be decoded.
        QTest::newRow("characters outside the alphabet are skipped, '=' ends it")
            << QStringLiteral("tuoba:[SWVData]") + payloadOf(R"({"method":"echo","arguments":[1]})").insert(4, QStringLiteral(" \n*"))
                   + QStringLiteral("=garbage")
            << true << 1 << "[1]" << "";
        QTest::newRow("no handler: taken, nothing happens")
            << location(own, R"({"method":"nobody","arguments":[],"callBack":"[SWVMethod]nobody"})") << true << 0 << ""
            << "";
        // This row and the next three carry the prefix and marker but no usable call: the location
        // is still taken, so the page does not navigate to it, and no handler runs.
        QTest::newRow("not Base64 JSON") << own + QStringLiteral("[SWVData]%%%not json") << true << 0 << "" << "";
        QTest::newRow("JSON array, not an object") << location(own, R"(["echo"])") << true << 0 << "" << "";
        QTest::newRow("method not a text") << location(own, R"({"method":7,"arguments":[]})") << true << 0 << "" << "";
        QTest::newRow("arguments not an array")
            << location(own, R"({"method":"echo","arguments":"a"})") << true << 0 << "" << "";
        QTest::newRow("the other platform's prefix is not taken")
            << location(QStringLiteral("about:"), R"({"method":"echo","arguments":[]})") << false << 0 << "" << "";
        // The prefix alone is not enough; without the marker the location is left alone.
        QTest::newRow("own prefix without the marker") << QStringLiteral("tuoba:echo") << false << 0 << "" << "";
        QTest::newRow("a link to the app's local web files is taken over")
            << QStringLiteral("applink:index.html") << true << 0 << "" << "";
        // Taken, so the page does not follow it, yet nothing is called or sent.
        QTest::newRow("a local link climbing out of its folder is only cancelled")
            << QStringLiteral("doclink:../../etc/passwd") << true << 0 << "" << "";
        QTest::newRow("an ordinary page") << QStringLiteral("http://127.0.0.1:9/app/vimeo/html5holder.html?0.5") << false
                                          << 0 << "" << "";
        // The local links count only as the location's scheme.
        QTest::newRow("an ordinary link holding doclink: in its query")
            << QStringLiteral("http://127.0.0.1:9/app/vimeo/next.html?doclink:secret.html") << false << 0 << "" << "";
        QTest::newRow("an ordinary link holding applink: in its path")
            << QStringLiteral("http://127.0.0.1:9/applink:index.html") << false << 0 << "" << "";
        // Schemes are compared without regard to case.
        QTest::newRow("a local link in capitals is one") << QStringLiteral("DOCLINK:notes.html") << true << 0 << "" << "";
    }
    void pageToApp()
    {
        QFETCH(QString, location);
        QFETCH(bool, intercepted);
        QFETCH(int, calls);
        QFETCH(QString, arguments);
        QFETCH(QString, reply);

        // Without a view there is no page to run a statement in, but the bridge still reports each
        // one through statementSent, which the spy below collects.
        WebViewBridge bridge(nullptr, nullptr, QStringLiteral("tuoba:"));
        QList<QJsonArray> received;
        bridge.registerHandler(QStringLiteral("echo"), [&](const QJsonArray &args) {
            received << args;
            return args.isEmpty() ? QJsonValue() : args.first();
        });
        int quiet = 0;
        bridge.registerHandler(QStringLiteral("quiet"), [&](const QJsonArray &) {
            ++quiet;
            return QJsonValue(QString());
        });
        QSignalSpy sent(&bridge, &WebViewBridge::statementSent);

        QCOMPARE(bridge.takeLocation(location), intercepted);
        QCOMPARE(received.size(), calls);
        // An uncalled handler leaves the list empty, so first() may be used only when a call is
        // expected.
        if (calls)
            QCOMPARE(QJsonDocument(received.first()).toJson(QJsonDocument::Compact), arguments.toUtf8());
        if (reply.isEmpty()) {
            QCOMPARE(sent.size(), 0);
        } else {
            // One call gives exactly one statement, which is unpacked again to compare its JSON.
            QCOMPARE(sent.size(), 1);
            QCOMPARE(QJsonDocument(messageOf(sent.first().first().toString())).toJson(QJsonDocument::Compact),
                     reply.toUtf8());
        }
    }

    void playerMessages()
    {
        WebViewBridge bridge(nullptr, nullptr, QStringLiteral("tuoba:"));
        QSignalSpy ready(&bridge, &WebViewBridge::deviceReady);
        QSignalSpy sent(&bridge, &WebViewBridge::statementSent);

        // The document-loaded notice asks for a reply; the app has nothing to say.
        QVERIFY(bridge.takeLocation(location(QStringLiteral("tuoba:"),
                                             R"({"method":"___onDomReady","arguments":[""],"callBack":"[SWVMethod]___onDomReady"})")));
        QCOMPARE(sent.size(), 0);

        // No handler is registered here, so this answer is the bridge's own. The paths come as one
        // object, the first and only entry read from the arguments.
        QVERIFY(bridge.takeLocation(location(QStringLiteral("tuoba:"),
                                             R"({"method":"___getFilePaths","arguments":[],"callBack":"[SWVMethod]___getFilePaths"})")));
        QCOMPARE(sent.size(), 1);
        const QJsonObject reply = messageOf(sent.first().first().toString());
        QCOMPARE(reply.value("method").toString(), QStringLiteral("[SWVMethod]___getFilePaths"));
        const QJsonObject paths = reply.value("arguments").toArray().first().toObject();
        for (const char *field : {"rootPath", "sourcePath", "docsPath"})
            QVERIFY2(paths.value(QLatin1String(field)).toString().startsWith(QStringLiteral("file://")), field);
        // Arrays compare in order, so the sequence of the extensions counts too.
        QCOMPARE(paths.value("extensions").toArray(), (QJsonArray{"html", "htm", "css", "js"}));

        // Neither the document notice nor the path request may announce the device; only the
        // page's own message does.
        QCOMPARE(ready.size(), 0);
        QVERIFY(bridge.takeLocation(location(QStringLiteral("tuoba:"), R"({"method":"___onDeviceReady","arguments":[]})")));
        QCOMPARE(ready.size(), 1);
    }

    void appToPage()
    {
        WebViewBridge bridge(nullptr, nullptr, QStringLiteral("tuoba:"));
        QSignalSpy sent(&bridge, &WebViewBridge::statementSent);
        bridge.send(QStringLiteral("start_video"), {QStringLiteral("42")});
        QCOMPARE(sent.size(), 1);
        // The whole object is compared, so this also shows that no callBack field is sent when the
        // app wants no answer. takeFirst() empties the spy, which lets the next statement be
        // picked up the same way.
        QCOMPARE(messageOf(sent.takeFirst().first().toString()),
                 (QJsonObject{{"method", "start_video"}, {"arguments", QJsonArray{"42"}}}));

        // With a reply handler the page is asked to answer, and its answer reaches the handler.
        QJsonArray answer;
        // The answer comes back as a call to "[SWVMethod]page_time", the name sent in callBack.
        // The bridge matches it to this handler, so answer is [1.5] once takeLocation() returns.
        bridge.send(QStringLiteral("page_time"), {}, [&](const QJsonArray &args) { answer = args; });
        QCOMPARE(messageOf(sent.takeFirst().first().toString()).value("callBack").toString(),
                 QStringLiteral("[SWVMethod]page_time"));
        QVERIFY(bridge.takeLocation(location(QStringLiteral("tuoba:"), R"({"method":"[SWVMethod]page_time","arguments":[1.5]})")));
        QCOMPARE(answer, (QJsonArray{1.5}));
    }

    void detachedBridgeIgnoresEverything()
    {
        WebViewBridge bridge(nullptr, nullptr, QStringLiteral("tuoba:"));
        int calls = 0;
        bridge.registerHandler(QStringLiteral("video_ready_event"), [&](const QJsonArray &) {
            ++calls;
            return QJsonValue();
        });
        QSignalSpy sent(&bridge, &WebViewBridge::statementSent);
        // From here on the bridge is deaf in both directions: a call it has a handler for is not
        // even taken, and send() produces no statement.
        bridge.detach();
        QVERIFY(!bridge.takeLocation(location(QStringLiteral("tuoba:"), R"({"method":"video_ready_event","arguments":[]})")));
        bridge.send(QStringLiteral("start_video"), {QStringLiteral("1")});
        QCOMPARE(calls, 0);
        QCOMPARE(sent.size(), 0);
    }

    void prefixOfThisPlatform() { QCOMPARE(WebViewBridge::platformPrefix(), QStringLiteral("tuoba:")); }
};

// No view or widget is made here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestWebViewBridge)
#include "tst_webviewbridge.moc"
