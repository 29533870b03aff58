/*
 * Loads the server's player page into real web views and checks what the page, the bridge and the
 * stage tell each other. A local content server runs for the whole class and its video list
 * supplies the id that the player tests ask for. Page loads, scripts and bridge messages all
 * finish later, so each test starts something, then spins until a flag, a list or a script result
 * shows the outcome or a time limit passes. Views that were added to a stage are taken off it
 * before they are deleted.
 */
#include "TestContentServer.h"
#include "common/HttpTestServer.h"
#include "common/Spin.h"
#include "common/StageFixture.h"
#include "platform/io/HttpClient.h"
#include "platform/io/Ticker.h"
#include "platform/display/Stage.h"
#include "platform/display/StageView.h"
#include "platform/webview/WebView.h"
#include "platform/webview/WebViewBridge.h"
#include "platform/webview/WebViewLayer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QKeyEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A value the page's script computes, read back through the engine.
QVariant evaluate(WebView &view, const QString &script)
{
    // Turns the engine's callback into a plain return value by spinning until it has run. With no
    // answer within 5 s the result stays an invalid QVariant, which reads as 0 or as an empty
    // text, so callers that poll simply ask again.
    QVariant result;
    bool done = false;
    view.evaluate(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    spinUntil([&] { return done; }, 5000);
    return result;
}

} // namespace

// The server's player page in the real web engine, talking to the app's side of the bridge.
class TestWebPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        QByteArray feed;
        // A failed request stores "-" rather than nothing, so the wait below ends at once; "-" is
        // no JSON array, and the check for an empty list then fails the test.
        HttpClient::shared().get(QUrl(m_server.baseUrlString() + QStringLiteral("vimeo/video_list.php")), this,
                                 [&](const HttpReply &reply) { feed = reply.ok ? reply.body : QByteArray("-"); });
        QVERIFY(spinUntil([&] { return !feed.isEmpty(); }));
        const QJsonArray videos = QJsonDocument::fromJson(feed).array();
        QVERIFY(!videos.isEmpty());
        // The feed holds the id as a number; it is kept as text because it goes into addresses and
        // bridge arguments.
        m_videoId = QString::number(videos.first().toObject().value("id").toInt());
    }

    void playsTheVideoTheAppAsksFor()
    {
        StageFixture fixture({800, 480});
        StageView host(&fixture.stage());
        host.resize(800, 480);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        bool layerReady = false;
        // The view is created only after the layer has reported that it is ready.
        WebViewLayer::prepare(&fixture.stage(), this, [&] { layerReady = true; });
        QVERIFY(spinUntil([&] { return layerReady; }));

        auto *view = new WebView(QRectF(0, 0, 800, 480));
        WebViewBridge bridge(view);
        QStringList events;
        int filePathRequests = 0;
        // The bridge can answer this request without a handler; this one takes its place so that
        // the request is recorded in the event list, and still returns the app's real paths.
        bridge.registerHandler(WebViewBridge::GET_FILE_PATHS, [&](const QJsonArray &) {
            ++filePathRequests;
            events << WebViewBridge::GET_FILE_PATHS;
            return QJsonValue(WebViewLayer::filePaths());
        });
        for (const char *name : {"video_ready_event", "video_play_event", "video_paused_event", "video_complete_event"}) {
            const QString event = QString::fromLatin1(name);
            // The name is captured by value, because the loop variable is gone by the time the
            // page calls. The null result means that the page gets no reply.
            bridge.registerHandler(event, [&events, event](const QJsonArray &) {
                events << event;
                return QJsonValue();
            });
        }
        // The video is asked for only when the page says its side is up. Connecting before
        // loadURL() makes sure the signal cannot be missed.
        connect(&bridge, &WebViewBridge::deviceReady, this, [&] {
            events << WebViewBridge::DEVICE_READY;
            bridge.send(QStringLiteral("start_video"), {m_videoId});
        });
        QStringList loadErrors;
        connect(view, &WebView::loadError, this, [&](const QUrl &, const QString &reason) { loadErrors << reason; });

        // The random number makes the address differ from run to run, so a page cached under an
        // earlier address is not reused.
        view->loadURL(QUrl(m_server.baseUrlString() + QStringLiteral("vimeo/html5holder.html?")
                           + QString::number(QRandomGenerator::global()->generateDouble())));
        QVERIFY2(spinUntil([&] { return events.contains(QStringLiteral("video_ready_event")); }, 30000),
                 qPrintable(events.join(',') + " / " + loadErrors.join(',')));
        // Exactly one request: a page that started its bridge twice would ask twice.
        QCOMPARE(filePathRequests, 1);
        // The order the bridge promises: paths answered, then device-ready, then the video.
        QVERIFY(events.indexOf(WebViewBridge::GET_FILE_PATHS) < events.indexOf(WebViewBridge::DEVICE_READY));
        QVERIFY(events.indexOf(WebViewBridge::DEVICE_READY) < events.indexOf(QStringLiteral("video_ready_event")));
        QVERIFY(loadErrors.isEmpty());

        // Shown only once it is on the stage.
        QVERIFY(!view->nativeView()->isVisible());
        fixture.stage().addChild(view);
        QVERIFY(view->isShown());
        QVERIFY(view->nativeView()->isVisible());
        // Stage and host are both 800 by 480, so the view's rectangle maps to the same pixels of
        // the widget.
        QCOMPARE(view->nativeView()->geometry(), QRect(0, 0, 800, 480));

        // The video really plays: its clock moves on.
        QVERIFY(spinUntil([&] { return evaluate(*view, QStringLiteral("(document.getElementById('player') || {}).currentTime || 0")).toDouble() > 0.3; }, 15000));
        QVERIFY(evaluate(*view, QStringLiteral("document.getElementById('player').currentSrc")).toString().contains(QStringLiteral("/media/")));
        QVERIFY(spinUntil([&] { return events.contains(QStringLiteral("video_play_event")); }, 5000));

        // Disposed, the page is gone and a late message changes nothing.
        fixture.stage().removeChild(view);
        QVERIFY(!view->nativeView()->isVisible());
        view->dispose();
        // Counted after dispose(), so whatever the page still had under way would show up as a
        // difference.
        const int before = int(events.size());
        QVERIFY(!bridge.takeLocation(QStringLiteral("http://127.0.0.1/")));
        // The condition never holds, so this spins for the full 300 ms and gives late messages
        // their chance.
        spinUntil([] { return false; }, 300);
        QCOMPARE(int(events.size()), before);
        delete view;
    }

    void playsInABrowserWithoutTheApp()
    {
        // Nothing answers the bridge: the page plays the video its address names.
        StageFixture fixture({800, 480});
        StageView host(&fixture.stage());
        host.resize(800, 480);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *view = new WebView(QRectF(0, 0, 800, 480));
        fixture.stage().addChild(view);
        view->loadURL(QUrl(m_server.baseUrlString() + QStringLiteral("vimeo/html5holder.html?video=") + m_videoId));
        const bool plays = spinUntil([&] { return evaluate(*view, QStringLiteral("(document.getElementById('player') || {}).currentTime || 0")).toDouble() > 0.3; }, 20000);
        // Read while the view still exists. The verdict is checked only after the clean-up,
        // because a failing QVERIFY2 returns from the function and would skip it; the text then
        // shows the clip's source and the page's own message.
        const QString state = evaluate(*view, QStringLiteral("document.getElementById('player').currentSrc + ' ' + document.getElementById('message').textContent")).toString();
        fixture.stage().removeChild(view);
        delete view;
        QVERIFY2(plays, qPrintable(state));
    }

    // A new user's sample videos are clips the engine decodes (its codecs are the open ones
    // only), long and large enough to watch: not stand-in test patterns.
    void everySampleVideoIsAShortClipTheEngineDecodes()
    {
        QByteArray feed;
        HttpClient::shared().get(QUrl(m_server.baseUrlString() + QStringLiteral("vimeo/video_list.php")), this,
                                 [&](const HttpReply &reply) { feed = reply.ok ? reply.body : QByteArray("-"); });
        QVERIFY(spinUntil([&] { return !feed.isEmpty(); }));
        const QJsonArray videos = QJsonDocument::fromJson(feed).array();
        QCOMPARE(videos.size(), 2);
        StageFixture fixture({800, 480});
        for (const QJsonValue &video : videos) {
            const QString id = QString::number(video.toObject().value("id").toInt());
            WebView view(QRectF(0, 0, 800, 480));
            view.loadURL(QUrl(m_server.baseUrlString() + QStringLiteral("vimeo/html5holder.html?video=") + id));
            // From readyState 1 on the engine knows the clip's size and length, so the probe
            // gives, for example, "1280 720 8"; before that it gives an empty text and the loop
            // goes on.
            const QString probe = QStringLiteral("(function () { var v = document.getElementById('player');"
                                                 " return v && v.readyState >= 1 ? [v.videoWidth, v.videoHeight, v.duration].join(' ') : ''; })()");
            QString shape;
            spinUntil([&] { return !(shape = evaluate(view, probe).toString()).isEmpty(); }, 20000);
            const QStringList parts = shape.split(' ');
            // After a time-out the text is empty and splits into a single part, so this check must
            // come before parts[1] and parts[2] are used.
            QVERIFY2(parts.size() == 3, qPrintable(id + ": " + shape));
            QVERIFY2(parts[0].toInt() >= 640 && parts[1].toInt() >= 360, qPrintable(id + ": " + shape));
            const double seconds = parts[2].toDouble();
            // Long enough to watch, short enough to count as a clip: 5 to 10 s, both ends
            // included.
            QVERIFY2(seconds >= 5 && seconds <= 10, qPrintable(id + ": " + shape));
        }
    }

    void backKeyReachesTheStageFromThePage()
    {
        StageFixture fixture({800, 480});
        StageView host(&fixture.stage());
        host.resize(800, 480);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *view = new WebView(QRectF(0, 0, 800, 480));
        fixture.stage().addChild(view);
        view->loadURL(QUrl(m_server.baseUrlString() + QStringLiteral("vimeo/html5holder.html")));
        // The engine takes keys in an inner widget, which the native view names as its focus
        // proxy. There is none at first, so the key can be sent only once it has appeared.
        QVERIFY(spinUntil([&] { return view->nativeView()->focusProxy() != nullptr; }, 20000));
        int codes = 0;
        connect(&fixture.stage(), &Stage::keyDown, this, [&](KeyboardEvent &) { ++codes; });
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent() delivers before it returns, so the count can be read on the next line. It
        // must be exactly 1: a key passed on twice would go back two steps.
        QCoreApplication::sendEvent(view->nativeView()->focusProxy(), &escape);
        QCOMPARE(codes, 1);
        fixture.stage().removeChild(view);
        delete view;
    }

    void reportsAMissingPage()
    {
        StageFixture fixture({800, 480});
        WebView view(QRectF(0, 0, 800, 480));
        QStringList errors;
        bool loaded = false;
        connect(&view, &WebView::loadError, this, [&](const QUrl &, const QString &reason) { errors << reason; });
        connect(&view, &WebView::loadComplete, this, [&] { loaded = true; });
        view.loadURL(QUrl(m_server.baseUrlString() + QStringLiteral("vimeo/no-such-page.html?0.5")));
        // Waits for either outcome, so a page wrongly reported as loaded fails at once instead of
        // after 20 s.
        QVERIFY(spinUntil([&] { return !errors.isEmpty() || loaded; }, 20000));
        QVERIFY2(!errors.isEmpty(), "a page the server does not have is a load error");
    }

    void reportsALoadErrorOfThePage()
    {
        StageFixture fixture({800, 480});
        WebView view(QRectF(0, 0, 800, 480));
        QStringList errors;
        connect(&view, &WebView::loadError, this, [&](const QUrl &, const QString &reason) { errors << reason; });
        // A port of the loopback that nothing listens on any more.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // Taken before close(), since a server that no longer listens reports port 0.
        const quint16 port = probe.serverPort();
        probe.close();
        view.loadURL(QUrl(QStringLiteral("http://127.0.0.1:%1/app/vimeo/html5holder.html?0.25").arg(port)));
        QVERIFY(spinUntil([&] { return !errors.isEmpty(); }, 20000));
    }

    // Disposed inside an event loop that runs inside the view's own (as a dialog's would), the
    // native view outlives that loop and goes once it is over.
    void disposingInsideANestedLoopWaitsForItsEnd()
    {
        StageFixture fixture({800, 480});
        auto *view = new WebView(QRectF(0, 0, 800, 480));
        view->loadURL(QUrl(m_server.baseUrlString() + QStringLiteral("vimeo/html5holder.html")));
        QPointer<QWidget> native = view->nativeView();
        QVERIFY(native);
        QEventLoop nested;
        bool aliveInside = false;
        // With a delay of 0 this still runs only once the nested loop is turning, so dispose() is
        // called from inside it.
        QTimer::singleShot(0, &nested, [&] {
            view->dispose();
            // Gives an early deletion every chance inside the loop: deferred deletes queued by
            // dispose(), ordinary events, 100 ms of ticks, then deferred deletes that those may
            // have queued. The native view must survive all four steps.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            Ticker::instance().advance(100);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveInside = !native.isNull();
            nested.quit();
        });
        nested.exec();
        QVERIFY(aliveInside);
        QVERIFY(view->isDisposed());
        // The QPointer turns null when the widget is destroyed, which may happen only now that the
        // nested loop is over.
        QVERIFY(spinUntil([&] { return native.isNull(); }, 5000));
        delete view;
    }

    // The bridge hears a page only at the view's origin: the same message from a page the app
    // loaded elsewhere (a local file) is not read, and its navigation is blocked.
    void bridgeMessagesOnlyFromTheOrigin_data()
    {
        QTest::addColumn<bool>("atOrigin");
        QTest::newRow("a page at the origin") << true;
        QTest::newRow("a local file the app loaded") << false;
    }
    void bridgeMessagesOnlyFromTheOrigin()
    {
        QFETCH(bool, atOrigin);
        // Both rows use the same page bytes, which point an inner frame at a bridge address as
        // soon as the script runs. Only the place the page comes from can therefore change the
        // result.
        const QByteArray message = QByteArray(R"({"method":"echo","arguments":[]})").toBase64();
        const QByteArray page = "<!DOCTYPE html><html><body><iframe id=\"f\"></iframe><script>"
                                "document.getElementById('f').src = 'tuoba:[SWVData]" + message + "';</script></body></html>";
        HttpTestServer server;
        server.setReply("/app/first.html", "<p>first</p>", 200, "text/html");
        server.setReply("/app/page.html", page, 200, "text/html");
        QTemporaryDir dir;
        QFile local(dir.filePath("page.html"));
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(page);
        // Closing writes out what is still buffered, so the engine finds the whole page on disk.
        local.close();

        StageFixture fixture({800, 480});
        WebView view(QRectF(0, 0, 800, 480));
        WebViewBridge bridge(&view, nullptr, QStringLiteral("tuoba:"));
        int heard = 0;
        bridge.registerHandler(QStringLiteral("echo"), [&](const QJsonArray &) {
            ++heard;
            return QJsonValue();
        });
        bool loaded = false;
        connect(&view, &WebView::loadComplete, this, [&] { loaded = true; });
        view.loadURL(QUrl(server.url("app/first.html")));
        QVERIFY(spinUntil([&] { return loaded; }, 20000));
        // Without this reset the flag from the first page would end the next wait before the
        // second page had loaded.
        loaded = false;
        view.loadURL(atOrigin ? QUrl(server.url("app/page.html")) : QUrl::fromLocalFile(local.fileName()));
        QVERIFY(spinUntil([&] { return loaded; }, 20000));
        // The frame's message may arrive after loadComplete. At the origin this ends as soon as it
        // is heard; for the local file it uses the full 2 s, so that a message wrongly let through
        // would still be counted.
        spinUntil([&] { return heard > 0; }, 2000);
        QCOMPARE(heard, atOrigin ? 1 : 0);
    }

private:
    TestContentServer m_server;
    QString m_videoId;
};

QTEST_MAIN(TestWebPlayer)
#include "tst_web_player.moc"
