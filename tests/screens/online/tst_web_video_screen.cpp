/*
 * Drives VideoScreen through StateManager with a local content server, from the loading overlay to
 * a playing video, and through leaving early, a failed load and a page that never gets ready. The
 * web view appears some time after its screen and the page answers asynchronously, so the tests
 * spin until a condition holds and then check the rest. The tests that load the page share one
 * server, while each test builds its own WatchFixture. What the app tells the page is read from
 * the bridge's signal.
 */
#include "TestContentServer.h"
#include "common/WatchFixture.h"
#include "common/Spin.h"
#include "content/Clip.h"
#include "core/StateManager.h"
#include "platform/display/StageView.h"
#include "platform/webview/WebView.h"
#include "platform/webview/WebViewBridge.h"
#include "screens/online/VideoScreen.h"
#include "ui/InternetConfirm.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Null whenever another screen is current, so take what is needed from the player before leaving
// it.
VideoScreen *player() { return qobject_cast<VideoScreen *>(StateManager::current()); }

// Looks at the direct children only and gives null while no dialog is up, which lets the tests
// poll it.
InternetConfirm *dialogOf(QGraphicsItem *screen)
{
    for (QGraphicsItem *child : screen->childItems()) {
        if (auto *dialog = qobject_cast<InternetConfirm *>(child->toGraphicsObject()))
            return dialog;
    }
    return nullptr;
}

double currentTime(WebView *view)
{
    // The script's result arrives through a callback, so the helper spins until it has come.
    // Without an answer within 5 seconds the -1 stays, which no playing video can give, and a
    // check such as "> 0.2" fails.
    double result = -1;
    bool done = false;
    view->evaluate(QStringLiteral("document.getElementById('player').currentTime"), [&](const QVariant &value) {
        result = value.toDouble();
        done = true;
    });
    spinUntil([&] { return done; }, 5000);
    return result;
}

} // namespace

// The player screen with the real web engine and the server's player page.
class TestWebVideoScreen : public QObject
{
    Q_OBJECT
private slots:
    // Started once for the whole class. A test that pauses the server has to resume it, or the
    // tests after it would find it frozen.
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void playsTheChosenVideo()
    {
        WatchFixture app(m_server.baseUrlString(), {1024, 768});
        QVERIFY(app.ready());
        StageView host(&app.stage());
        host.resize(1024, 768);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        // The choice is a static of the screen class, so it is set before the screen is entered
        // and holds for both visits.
        VideoScreen::video_url = QStringLiteral("2");
        QStringList queries;
        // The second round goes from the player straight to a new player, which shows that a fresh
        // visit loads, starts and plays again.
        for (int visit = 0; visit < 2; ++visit) {
            StateManager::stateNamed("VideoScreen");
            VideoScreen *screen = player();
            // Loading: the overlay with the home button above it; the page out of sight.
            QVERIFY(screen->findDescendant("LoaderScreen"));
            QVERIFY(screen->childIndex(screen->findDescendant("HomeBtn")) > screen->childIndex(screen->findDescendant("LoaderScreen")));
            // The screen exists before its web view does, so webView() is null at first and must
            // not be used until this wait is over.
            QVERIFY(spinUntil([&] { return screen->webView() != nullptr; }));
            QVERIFY(!screen->webView()->isShown());
            queries << screen->webView()->url().query();
            QSignalSpy sent(screen->bridge(), &WebViewBridge::statementSent);

            // The app's clock no faster than the wall's: the page has its READY_TIMEOUT_MS.
            QVERIFY(spinUntil([&] { return screen->webView()->isShown(); }, 30000, 1));
            QVERIFY(!screen->findDescendant("LoaderScreen"));
            QVERIFY(screen->webView()->nativeView()->isVisible());
            QCOMPARE(screen->webView()->nativeView()->geometry(), QRect(0, 0, 1024, 768));
            // The app told the page which video, once, after the page's device-ready.
            QStringList starts;
            for (const QList<QVariant> &call : sent) {
                const QString statement = call.first().toString();
                // The payload is the text between the first two single quotes of the statement:
                // for f('abc') the section is abc. It is Base64 around a JSON object with a method
                // and its arguments.
                const QString payload = statement.section('\'', 1, 1);
                const QJsonObject message = QJsonDocument::fromJson(QByteArray::fromBase64(payload.toLatin1())).object();
                if (message.value("method") == "start_video")
                    starts << message.value("arguments").toArray().first().toString();
            }
            // Comparing the whole list catches a missing start, a second one and a wrong id alike.
            QCOMPARE(starts, QStringList{"2"});
            // A position past 0.2 seconds proves that the video is running, not merely loaded.
            QVERIFY(spinUntil([&] { return currentTime(screen->webView()) > 0.2; }, 15000));
        }
        // Each visit asks for the page with a new random number.
        QCOMPARE(queries.size(), 2);
        QVERIFY(queries[0] != queries[1]);
        bool number = false;
        QVERIFY(queries[0].toDouble(&number) < 1 && number);

        // Leaving disposes of the page.
        QPointer<QWidget> native = player()->webView()->nativeView();
        StateManager::stateNamed("MenuScreen");
        // The QPointer turns null when the widget is destroyed, so this waits for the real end of
        // the native view and not just for its hiding.
        QVERIFY(spinUntil([&] { return native.isNull(); }));
    }

    void leavingWhileLoadingDisposesTheView()
    {
        WatchFixture app(m_server.baseUrlString(), {800, 480});
        StateManager::stateNamed("VideoScreen");
        VideoScreen *screen = player();
        QVERIFY(spinUntil([&] { return screen->webView() != nullptr; }));
        QPointer<QWidget> native = screen->webView()->nativeView();
        // Guarded pointers, because the screen that owns the way to both is gone after the click;
        // the bridge may or may not still exist by then.
        QPointer<WebViewBridge> bridge = screen->bridge();
        // The home button, above the overlay, leads back to the list.
        app.stage().click(WatchFixture::centreOf(screen->findDescendant("HomeBtn")));
        QCOMPARE(WatchFixture::currentName(), QStringLiteral("VideoSelectionScreen"));
        QVERIFY(spinUntil([&] { return native.isNull(); }));
        // A late message changes nothing.
        if (bridge)
            QVERIFY(!bridge->takeLocation(QStringLiteral("tuoba:[SWVData]") + QByteArray(R"({"method":"video_ready_event","arguments":[]})").toBase64()));
        QCOMPARE(WatchFixture::currentName(), QStringLiteral("VideoSelectionScreen"));
    }

    void aLoadErrorOffersToTryAgain()
    {
        // Listening without a port lets the system pick a free one. Closing the probe again leaves
        // an address where nothing answers, so the page load fails by a refused connection.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString base = QStringLiteral("http://127.0.0.1:%1/app/").arg(probe.serverPort());
        probe.close();
        WatchFixture app(base, {1920, 1080});
        StateManager::stateNamed("VideoScreen");
        QVERIFY(spinUntil([&] { return dialogOf(player()) != nullptr; }, 20000));
        QVERIFY(!player()->findDescendant("LoaderScreen"));
        VideoScreen *first = player();
        app.stage().click(WatchFixture::centreOf(dialogOf(first)->window()->button("confirm_btn")));
        QCOMPARE(WatchFixture::currentName(), QStringLiteral("VideoScreen"));
        // Trying again builds a new player and does not reuse the failed one. The first is still
        // remembered here only to be compared by address.
        QVERIFY(player() != first);
        // Nothing listens on the port yet, so the second attempt fails too and offers the dialog
        // again, this time to take its other button.
        QVERIFY(spinUntil([&] { return dialogOf(player()) != nullptr; }, 20000));
        app.stage().click(WatchFixture::centreOf(dialogOf(player())->window()->button("back_btn")));
        QCOMPARE(WatchFixture::currentName(), QStringLiteral("MenuScreen"));
    }

    // A server that takes the page's request and never answers (frozen): once the page has
    // had READY_TIMEOUT_MS on the app's clock, the overlay gives way to the dialog.
    void aPlayerNotReadyInTimeOffersToTryAgain()
    {
        WatchFixture app(m_server.baseUrlString(), {1024, 768}, QStringLiteral("cy"));
        VideoScreen::video_url = QStringLiteral("1");
        QVERIFY(m_server.pause());
        StateManager::stateNamed("VideoScreen");
        VideoScreen *screen = player();
        QVERIFY(spinUntil([&] { return screen->webView() != nullptr; }));
        // The outcome is kept and checked only after the server runs again: a failing QVERIFY
        // returns from the test at once and would leave the shared server paused.
        const bool failed = spinUntil([&] { return dialogOf(screen) != nullptr; }, 20000);
        QVERIFY(m_server.resume());
        QVERIFY(failed);
        QVERIFY(!screen->findDescendant("LoaderScreen"));
        // The view still exists after the timeout, but the unfinished page must not show behind
        // the dialog.
        QVERIFY(!screen->webView()->isShown());
        app.stage().click(WatchFixture::centreOf(dialogOf(screen)->window()->button("back_btn")));
        QCOMPARE(WatchFixture::currentName(), QStringLiteral("MenuScreen"));
    }

private:
    TestContentServer m_server;
};

QTEST_MAIN(TestWebVideoScreen)
#include "tst_web_video_screen.moc"
