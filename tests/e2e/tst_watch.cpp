// Watch as a child plays it, through the automation channel against the real app and the
// project's content server: menu -> Watch -> a tile -> the video plays -> back key -> menu.
#include "AppSession.h"
#include "TestContentServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QFile>
#include <QRegularExpression>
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

    // Flung to its end, the list shows the whole of its last tile, with the margin under it,
    // above the bottom of the window; at its start the first tile shows whole too.
    void theEndOfTheListCanBeReached_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("language");
        QTest::newRow("1024x768 en") << "1024x768" << "en";
        QTest::newRow("800x480 cy") << "800x480" << "cy";
    }
    void theEndOfTheListCanBeReached()
    {
        QFETCH(QString, screen);
        QFETCH(QString, language);
        AppSession::Options options;
        options.screen = screen;
        options.language = language;
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        QVERIFY(app.tapWhenReady("MenuScreen/MenuScreenMC/video_mc/video_button").value("ok").toBool());
        QJsonObject reply = app.send({{"cmd", "wait"}, {"name", "VideoHolderMC"}, {"timeout_ms", 15000}});
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        const QSize window = sizeOf(screen);
        QJsonArray tiles = app.send({{"cmd", "find"}, {"name", "VideoHolder"}}).value("nodes").toArray();
        QCOMPARE(tiles.size(), 2);
        const QRectF first = rectOf(tiles.first().toObject());
        QVERIFY(first.bottom() <= window.height());

        for (int i = 0; i < 3; ++i) {
            reply = app.send({{"cmd", "drag"},
                              {"from", QJsonArray{window.width() / 4, window.height() - 20}},
                              {"to", QJsonArray{window.width() / 4, window.height() / 4}},
                              {"ms", 200}});
            QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        }
        // Springs back to the end and rests there.
        QRectF last;
        QDeadlineTimer settled(5000);
        for (QRectF before; !settled.hasExpired(); before = last) {
            QThread::msleep(300);
            tiles = app.send({{"cmd", "find"}, {"name", "VideoHolder"}}).value("nodes").toArray();
            last = rectOf(tiles.last().toObject());
            if (last == before)
                break;
        }
        // As tall as a whole tile, and clear of the window's bottom by the list's margin.
        QCOMPARE(last.height(), first.height());
        QVERIFY2(last.bottom() < window.height() - 10, qPrintable(QString::number(last.bottom())));
        // Its title shows whole inside it (tiles share their names: found by the title).
        QRectF lastTitle;
        for (const QJsonValue &text : app.send({{"cmd", "find"}, {"name", "txt"}}).value("nodes").toArray()) {
            if (text.toObject().value("text").toString().startsWith("Fidget"))
                lastTitle = rectOf(text.toObject());
        }
        QVERIFY(!lastTitle.isEmpty());
        QVERIFY(last.contains(lastTitle));
    }

    // A feed slow in coming: the list screen shows the loading overlay and its home button
    // while it waits. The home button leaves at once, and the feed that comes later changes
    // nothing; or the list comes in place of the overlay, the home button above it.
    void aSlowFeedShowsTheLoaderAndTheWayHome_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("goHome");
        QTest::newRow("en, home during the wait") << "en" << true;
        QTest::newRow("cy, the list arrives") << "cy" << false;
    }
    void aSlowFeedShowsTheLoaderAndTheWayHome()
    {
        QFETCH(QString, language);
        QFETCH(bool, goHome);
        AppSession::Options options;
        options.language = language;
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        QJsonObject reply = app.send({{"cmd", "wait"}, {"name", "video_button"}, {"timeout_ms", 10000}});
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        QVERIFY(app.server().pause());
        QVERIFY(app.tapWhenReady("MenuScreen/MenuScreenMC/video_mc/video_button").value("ok").toBool());
        QVERIFY2(app.waitForScreen("VideoSelectionScreen"), qPrintable(app.errorString()));
        for (const char *name : {"LoaderScreen", "HomeBtn"}) {
            reply = app.send({{"cmd", "wait"}, {"name", name}, {"timeout_ms", 5000}});
            QVERIFY2(reply.value("ok").toBool(), qPrintable(name + (": " + AppSession::text(reply))));
        }
        if (goHome) {
            reply = app.tapWhenReady("VideoSelectionScreen/HomeBtn");
            QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
            QVERIFY2(app.waitForScreen("MenuScreen", 5000), qPrintable(app.errorString()));
            QVERIFY(app.server().resume());
            QTest::qWait(1000);
            QCOMPARE(app.send({{"cmd", "screen"}}).value("screen").toString(), QStringLiteral("MenuScreen"));
            QVERIFY(app.isRunning());
            QVERIFY2(!app.log().contains("video feed"), qPrintable(app.log().right(2000)));
            return;
        }
        QVERIFY(app.server().resume());
        reply = app.send({{"cmd", "wait"}, {"name", "VideoHolderMC"}, {"timeout_ms", 15000}});
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        QVERIFY(app.send({{"cmd", "find"}, {"name", "LoaderScreen"}}).value("nodes").toArray().isEmpty());
        const QJsonArray homes = app.send({{"cmd", "find"}, {"name", "HomeBtn"}}).value("nodes").toArray();
        QCOMPARE(homes.size(), 1);
        reply = app.tapWhenReady(homes.first().toObject().value("path").toString());
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        QVERIFY2(app.waitForScreen("MenuScreen", 5000), qPrintable(app.errorString()));
    }

    // A video whose media has gone from the server: the page reports its error, and the
    // loading overlay gives way to the no-connection dialog in the child's language, whose
    // "home" button leads to the menu.
    void aVideoWithoutItsMediaEndsInTheDialog_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("cy") << "cy";
    }
    void aVideoWithoutItsMediaEndsInTheDialog()
    {
        QFETCH(QString, language);
        AppSession::Options options;
        options.language = language;
        AppSession app(options);
        QVERIFY2(app.start(), qPrintable(app.errorString()));
        const QDir media(app.server().dataDir() + "/media");
        const QStringList videos = media.entryList({"video_*"}, QDir::Files);
        QVERIFY(!videos.isEmpty());
        for (const QString &file : videos)
            QVERIFY(QFile::remove(media.filePath(file)));

        QVERIFY2(app.waitForScreen("MenuScreen"), qPrintable(app.errorString()));
        QVERIFY(app.tapWhenReady("MenuScreen/MenuScreenMC/video_mc/video_button").value("ok").toBool());
        QJsonObject reply = app.send({{"cmd", "wait"}, {"name", "VideoHolderMC"}, {"timeout_ms", 15000}});
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        const QJsonArray tiles = app.send({{"cmd", "find"}, {"name", "VideoHolderMC"}}).value("nodes").toArray();
        QVERIFY(app.tapWhenReady(tiles.first().toObject().value("path").toString()).value("ok").toBool());
        QVERIFY2(app.waitForScreen("VideoScreen"), qPrintable(app.errorString()));

        // Well within the player's own time-out: the page's error comes first.
        reply = app.send({{"cmd", "wait"}, {"name", "GenericMessage"}, {"timeout_ms", 12000}}, 15000);
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply) + app.log().right(2000)));
        QVERIFY(app.log().contains("the player reports video_error_event"));
        QVERIFY(app.send({{"cmd", "find"}, {"name", "LoaderScreen"}}).value("nodes").toArray().isEmpty());
        QVERIFY(!app.send({{"cmd", "screen"}}).value("webview").toObject().value("visible").toBool());
        QString message;
        for (const QJsonValue &node : app.send({{"cmd", "find"}, {"name", "message_txt"}}).value("nodes").toArray())
            message = node.toObject().value("text").toString();
        QCOMPARE(message, langText(language, "internet_confirm"));
        const QJsonArray home = app.send({{"cmd", "find"}, {"name", "back_btn"}}).value("nodes").toArray();
        QVERIFY(!home.isEmpty());
        reply = app.tapWhenReady(home.first().toObject().value("path").toString());
        QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
        QVERIFY2(app.waitForScreen("MenuScreen", 5000), qPrintable(app.errorString()));
    }

    // Menu, Watch, a tile: the video plays under the home button, which shows in the picture
    // above the page and leads back to the list; the second time the back key leads home.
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
        // The list's home button, drawn by the stage itself: what the player's must look like.
        const QImage listShot = snapshot("list.png");
        const QRectF listHome = rectOf(m_app->send({{"cmd", "find"}, {"name", "HomeBtn"}}).value("nodes").toArray().first().toObject());

        for (const bool homeButton : {true, false}) {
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
            QTRY_VERIFY_WITH_TIMEOUT(m_app->log().count(QStringLiteral("the player reports video_play_event")) == (homeButton ? 1 : 2), 15000);
            if (homeButton) {
                // Above the page: in the picture as on the list (its inner part, away from the
                // shadow and the anti-aliased rim that blend with what lies beneath).
                const QImage shot = snapshot("player.png");
                const QRectF home = rectOf(m_app->send({{"cmd", "find"}, {"name", "HomeBtn"}}).value("nodes").toArray().first().toObject());
                QCOMPARE(home, listHome);
                const QRect inner = home.adjusted(home.width() / 4, home.height() / 4, -home.width() / 4, -home.height() / 4).toRect();
                const double difference = meanDifference(shot.copy(inner), listShot.copy(inner));
                QVERIFY2(difference < 8, qPrintable(QString::number(difference)));
                // It takes the tap above the page and leads back to the list.
                reply = m_app->send({{"cmd", "tap"}, {"path", "VideoScreen/HomeBtn"}});
                QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
                QVERIFY2(m_app->waitForScreen("VideoSelectionScreen", 5000), qPrintable(m_app->errorString()));
                QTRY_VERIFY_WITH_TIMEOUT(m_app->send({{"cmd", "screen"}}).value("webview").isNull(), 5000);
                reply = m_app->send({{"cmd", "wait"}, {"name", "VideoHolderMC"}, {"timeout_ms", 15000}});
                QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
                continue;
            }
            // The back key leaves the player, whatever has the focus.
            reply = m_app->send({{"cmd", "key"}, {"key", "Back"}});
            QVERIFY2(reply.value("ok").toBool(), qPrintable(AppSession::text(reply)));
            QVERIFY2(m_app->waitForScreen("MenuScreen"), qPrintable(m_app->errorString()));
            QTRY_VERIFY_WITH_TIMEOUT(m_app->send({{"cmd", "screen"}}).value("webview").isNull(), 5000);
        }
    }

private:
    // What the window shows now, through the channel's snapshot.
    QImage snapshot(const QString &name)
    {
        const QString file = m_shots.filePath(name);
        const QJsonObject reply = m_app->send({{"cmd", "snapshot"}, {"file", file}});
        if (!reply.value("ok").toBool())
            qWarning() << AppSession::text(reply);
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    // The mean difference of the colour channels of two pictures of one size (0 to 255).
    static double meanDifference(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size() || a.isNull())
            return 255;
        double sum = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            }
        }
        return sum / (3.0 * a.width() * a.height());
    }
    // A text of the shipped language document.
    static QString langText(const QString &language, const QString &key)
    {
        QFile file(QStringLiteral(BRAMBLE_SOURCE_DIR "/xml/lang_%1.xml").arg(language));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString xml = QString::fromUtf8(file.readAll());
        const QRegularExpression element(QStringLiteral("<%1>([^<]*)</%1>").arg(key));
        return element.match(xml).captured(1);
    }
    static QSize sizeOf(const QString &screen)
    {
        const QStringList parts = screen.split('x');
        return {parts.value(0).toInt(), parts.value(1).toInt()};
    }
    static QRectF rectOf(const QJsonObject &node) { return AppSession::rectOf(node); }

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
    QTemporaryDir m_shots;
};

QTEST_GUILESS_MAIN(TestWatch)
#include "tst_watch.moc"
