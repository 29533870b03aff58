// Watch as a child plays it, through the automation channel against the real app and the
// project's content server: menu -> Watch -> a tile -> the video plays -> back key -> menu.
#include "AppSession.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QThread>
#include <QtTest>

class TestWatch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        AppSession::Options options;
        options.language = QStringLiteral("en");
        m_app = std::make_unique<AppSession>(options);
        QVERIFY2(m_app->start(), qPrintable(m_app->errorString()));
    }

    void watchAVideoAndGoBack()
    {
        QVERIFY2(m_app->waitForScreen("MenuScreen"), qPrintable(m_app->errorString()));
        QJsonObject reply = m_app->send({{"cmd", "wait"}, {"name", "video_button"}, {"timeout_ms", 10000}});
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        QVERIFY(tapFirst("video_button"));
        QVERIFY2(m_app->waitForScreen("VideoSelectionScreen"), qPrintable(m_app->errorString()));

        // The two sample videos of the server, as tiles with their titles.
        reply = m_app->send({{"cmd", "wait"}, {"name", "VideoHolderMC"}, {"timeout_ms", 15000}});
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        QCOMPARE(m_app->send({{"cmd", "find"}, {"name", "VideoHolderMC"}}).value("nodes").toArray().size(), 2);
        QVERIFY(tapFirst("VideoHolderMC"));
        QVERIFY2(m_app->waitForScreen("VideoScreen"), qPrintable(m_app->errorString()));

        // The player page shows over the screen once its player is ready, and the video plays.
        QJsonObject webview;
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            webview = m_app->send({{"cmd", "screen"}}).value("webview").toObject();
            if (webview.value("visible").toBool())
                break;
            QThread::msleep(100);
        }
        QVERIFY2(webview.value("visible").toBool(), qPrintable(m_app->log().right(3000)));
        QVERIFY(webview.value("url").toString().contains(QStringLiteral("/app/vimeo/html5holder.html?")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->log().contains(QStringLiteral("the player reports video_play_event")), 15000);

        // The back key leaves the player, whatever has the focus.
        reply = m_app->send({{"cmd", "key"}, {"key", "Back"}});
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        QVERIFY2(m_app->waitForScreen("MenuScreen"), qPrintable(m_app->errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->send({{"cmd", "screen"}}).value("webview").isNull(), 5000);
    }

private:
    bool tapFirst(const QString &name)
    {
        const QJsonArray nodes = m_app->send({{"cmd", "find"}, {"name", name}}).value("nodes").toArray();
        if (nodes.isEmpty())
            return false;
        // Buttons and tiles that pop up or slide in are tapped once they have arrived.
        const QJsonObject reply = m_app->tapWhenReady(nodes.first().toObject().value("path").toString());
        if (!reply.value("ok").toBool())
            qWarning() << AppSession::text(reply);
        return reply.value("ok").toBool();
    }

    std::unique_ptr<AppSession> m_app;
};

QTEST_GUILESS_MAIN(TestWatch)
#include "tst_watch.moc"
