/*
 * Follows the video list from feed to screen: the feed becomes one show with a tile per listed
 * video, pictures load afterwards, and header, scroller and tiles then react to touch. Tests of
 * normal behaviour share one content server, filled once in initTestCase, while tests of odd,
 * failing or endless replies each script an HttpTestServer of their own. WatchFixture supplies the
 * stage and opens the list. The feed and the pictures arrive separately, so a test waits for the
 * shows first and for settled pictures after that.
 */
#include "TestContentServer.h"
#include "screens/Global.h"
#include "app/ScreenRegistry.h"
#include "common/WatchFixture.h"
#include "common/HttpTestServer.h"
#include "common/LibraryFixture.h"
#include "common/Spin.h"
#include "common/StageFixture.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "content/atlas/SpritesheetManager.h"
#include "core/Save.h"
#include "core/ScreenClass.h"
#include "core/StateManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Fonts.h"
#include "platform/io/HttpClient.h"
#include "platform/display/Stage.h"
#include "screens/online/ShowHolder.h"
#include "screens/online/VideoHolder.h"
#include "screens/online/VideoScreen.h"
#include "screens/online/VideoSelectionScreen.h"
#include "ui/InternetConfirm.h"
#include "ui/ScrollController.h"
#include "ui/SoundEmbed.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// Reads the first show only, so the list must already have come. An empty feed still gives one
// show, and the result is then an empty list.
QStringList titles(VideoSelectionScreen *screen)
{
    QStringList list;
    for (VideoHolder *tile : screen->shows().first()->video_vec)
        list << tile->video_name();
    return list;
}

} // namespace

// The video list against the project's content server and, for feeds the server never
// writes, a small server inside the test.
class TestVideoSelection : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests. The feed ends up with four entries: two samples, "Hidden" and
    // "No picture any more". Three of them are meant to be listed, and one of those three has no
    // picture file.
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        // After the two sample videos: one kept out of the list, then one whose picture is gone.
        const QString samples = QStringLiteral(BRAMBLE_SOURCE_DIR "/server/sample/");
        QString out;
        QVERIFY2(m_server.runAdmin({"video", "add", "--title", "Hidden", "--thumbnail", samples + "bramble-ball.jpg", "--media",
                                    samples + "bramble-ball.webm", "--privacy", "nowhere"}, &out), qPrintable(out));
        QVERIFY2(m_server.runAdmin({"video", "add", "--title", "No picture any more", "--thumbnail", samples + "fidget-garden.jpg",
                                    "--media", samples + "fidget-garden.webm"}, &out), qPrintable(out));
        QByteArray feed;
        HttpClient::shared().get(QUrl(m_server.baseUrlString() + "vimeo/video_list.php"), this,
                                 [&](const HttpReply &reply) { feed = reply.body; });
        // The request is asynchronous and its callback writes to a local variable, so the function
        // waits here until the body has come.
        QVERIFY(spinUntil([&] { return !feed.isEmpty(); }));
        const QJsonArray videos = QJsonDocument::fromJson(feed).array();
        // "Hidden" is still in the feed although its privacy is "nowhere", so leaving it out is
        // the screen's work and not the server's.
        QCOMPARE(videos.size(), 4);
        // The stored file name is taken from the feed, as the last path part of the picture's
        // address. Removing that file leaves the entry in place with an address that no longer
        // delivers a picture.
        const QString lastPicture = QUrl(videos.at(3).toObject().value("thumbnail_large").toString()).fileName();
        QVERIFY(QFile::remove(QDir(m_server.dataDir()).filePath("media/" + lastPicture)));
        for (const QJsonValue &video : videos) {
            if (video.toObject().value("embed_privacy").toString() != "nowhere")
                m_titles << video.toObject().value("title").toString();
        }
    }

    // The two rows differ in stage size and in language, so the layout checks run at two scales
    // and the title is seen on both of its frames.
    void listsTheFeedInOrder_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("1920x1080 en") << QSize(1920, 1080) << "en";
        QTest::newRow("800x480 cy") << QSize(800, 480) << "cy";
    }
    void listsTheFeedInOrder()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        WatchFixture app(m_server.baseUrlString(), size, language);
        QVERIFY(app.ready());
        QStringList sounds;
        // Installed before the list opens, because the sound to be caught is played when the list
        // arrives. It writes to a local list and is therefore taken off again at the end of the
        // test.
        SoundEmbed::setPlayObserver([&](const QString &sound, bool, double) { sounds << sound; });
        VideoSelectionScreen *screen = app.openList();
        QVERIFY(screen);
        QCOMPARE(screen->shows().size(), 1);
        QCOMPARE(titles(screen), m_titles);
        ShowHolder *show = screen->shows().first();
        QCOMPARE(show->title_name(), Lang::text("video_title"));
        // A missing title yields 0, which matches neither language's frame, so the comparison
        // fails cleanly instead of using a null pointer.
        QCOMPARE(screen->findDescendant("VideoTitle") ? qobject_cast<Clip *>(screen->findDescendant("VideoTitle"))->currentFrame() : 0,
                 language == "en" ? 1 : 2);

        // Two pictures arrive stamped; the one that is gone leaves the Wi-Fi sign and no picture.
        QVERIFY(app.picturesSettled(screen, 3));
        const QList<VideoHolder *> tiles = show->video_vec;
        QVERIFY(tiles[0]->picture() && tiles[1]->picture());
        QVERIFY(!tiles[0]->clip()->findDescendant("WiFiBtn"));
        QVERIFY(!tiles[2]->picture());
        QVERIFY(tiles[2]->clip()->findDescendant("WiFiBtn"));
        // The picture fits the box of video_holder, at the tile's origin.
        Clip *box = tiles[0]->clip()->childClip("video_holder");
        // Both rectangles are mapped to their parent's coordinates, since the box and the picture
        // each have a scale of their own.
        const QRectF boxRect = box->mapRectToParent(box->bounds());
        const QRectF pictureRect = tiles[0]->picture()->mapRectToParent(tiles[0]->picture()->boundingRect());
        QVERIFY(pictureRect.width() <= boxRect.width() + 1 && pictureRect.height() <= boxRect.height() + 1);
        // One side must fill the box while the check above keeps both sides inside it, which
        // together mean a fit that keeps the proportions. For example, a 1600x900 picture in a
        // 400x300 box becomes 400x225: the width matches and the height is smaller.
        QVERIFY(qAbs(pictureRect.width() - boxRect.width()) < 1 || qAbs(pictureRect.height() - boxRect.height()) < 1);
        // The play symbol is in the picture's pixels, and shows at its own size at the screen's
        // scale, whatever the picture's width: what differs from the thumbnail is the symbol.
        const QImage image = tiles[0]->picture()->image().convertToFormat(QImage::Format_RGB32);
        const QImage thumbnail = QImage(QStringLiteral(BRAMBLE_SOURCE_DIR "/server/sample/bramble-ball.jpg"))
                                     .convertToFormat(QImage::Format_RGB32);
        // The loop below reads the same x and y from both images, so their sizes must agree.
        QCOMPARE(image.size(), thumbnail.size());
        // Starts as a null rectangle and grows by one pixel at a time into the bounding box of
        // everything that differs.
        QRect stamped;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = thumbnail.pixel(x, y);
                // Adds up the differences of the three colour channels. Differences of 30, 30 and
                // 30 give 90 and are ignored, while 31, 30 and 30 give 91 and count as part of the
                // symbol.
                if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 90)
                    stamped |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!stamped.isEmpty());
        // The symbol must sit in the middle of the picture, with two pixels allowed for rounding.
        QVERIFY(qAbs(stamped.center().x() - image.width() / 2) <= 2 && qAbs(stamped.center().y() - image.height() / 2) <= 2);
        // The clip is made only to measure the symbol's natural width. It is never put on the
        // stage, so the unique_ptr has to delete it.
        std::unique_ptr<Clip> icon(AssetLibraryManager::getMC("scenes", "PlayerIcon"));
        const double shown = tiles[0]->picture()->mapRectToScene(QRectF(stamped)).width();
        const double expected = icon->bounds().width() * Global::scaleFactor;
        // Allows 15 per cent either way: with 80 px expected, widths from 68 to 92 pass.
        QVERIFY2(qAbs(shown - expected) <= expected * 0.15,
                 qPrintable(QStringLiteral("play symbol %1 px wide on screen, %2 expected").arg(shown).arg(expected)));

        // The tiles stand one under the other, at the title's x.
        QVERIFY(tiles[1]->y() > tiles[0]->y() + tiles[0]->real_height);
        // Both sides are cut to whole numbers, so a fraction left by the scale factor does not
        // matter.
        QCOMPARE(int(tiles[0]->x()), int(100 * Global::scaleFactor));
        // The header stands for the show from the first frame on; the dog drops in.
        app.advance(1200);
        QVERIFY(!show->title_mc->isVisible());
        QCOMPARE(screen->header()->textField("txt")->text(), show->title_name());
        QCOMPARE(screen->findDescendant("dog_hang")->y(), 0.0);
        QVERIFY(screen->findDescendant("HomeBtn"));
        // The screen speaks once its list has come.
        QCOMPARE(sounds, QStringList{"watch"});
        SoundEmbed::setPlayObserver({});
    }

    // Tells a drag from a tap on the same tile: 150 px of movement scrolls and opens nothing,
    // while 5 px still counts as a tap.
    void tapsOpenAndDragsScroll()
    {
        WatchFixture app(m_server.baseUrlString(), {1024, 768});
        VideoSelectionScreen *screen = app.openList();
        QVERIFY(screen);
        app.advance(100);
        VideoHolder *first = screen->shows().first()->video_vec.first();
        const QPointF at = app.centreOf(first);

        // A drag that starts on a tile scrolls the list and opens nothing.
        app.stage().pointerPress(at);
        // Ten moves of 15 px upwards with time passing between them, so the scroller sees a steady
        // drag and not one jump. The release is at the last position, 150 px above the press.
        for (int i = 1; i <= 10; ++i) {
            app.advance(40);
            app.stage().pointerMove(at - QPointF(0, 15 * i));
        }
        app.stage().pointerRelease(at - QPointF(0, 150));
        app.advance(40);
        QCOMPARE(WatchFixture::currentName(), QStringLiteral("VideoSelectionScreen"));
        // Asks for clearly more than nothing, not for the full 150, so the test does not depend on
        // how much of the drag the scroller uses up before it starts moving.
        QVERIFY(screen->scroller()->scrollPosition() > 50);

        // On a fresh list, a tap with 5 px of movement opens the video.
        screen = app.openList();
        app.advance(100);
        // Opening the list again made a new screen, so the tile has to be fetched from that one.
        first = screen->shows().first()->video_vec.first();
        // Whole pixels: the press position is taken without its fraction.
        const QPointF centre = app.centreOf(first);
        // With a centre of 512.7, 300.4 the press goes to 512, 300, and the movement is then
        // exactly 5 px.
        const QPointF tile(std::floor(centre.x()), std::floor(centre.y()));
        app.stage().pointerPress(tile);
        app.stage().pointerMove(tile + QPointF(0, 5));
        app.stage().pointerRelease(tile + QPointF(0, 5));
        QCOMPARE(WatchFixture::currentName(), QStringLiteral("VideoScreen"));
        QCOMPARE(VideoScreen::video_url, first->video_url());
        StateManager::stateNamed("MenuScreen"); // before the player's web view would start
    }

    void collapsesAndExpands()
    {
        WatchFixture app(m_server.baseUrlString());
        VideoSelectionScreen *screen = app.openList();
        QVERIFY(screen);
        app.advance(100);
        ShowHolder *show = screen->shows().first();
        const QList<VideoHolder *> tiles = show->video_vec;
        // Positions and height are noted while the show is open, because expanding must bring back
        // exactly these values.
        QList<QPointF> places;
        for (VideoHolder *tile : tiles)
            places << tile->pos();
        const int open = show->real_height();

        // Through the header, as a finger presses it.
        app.stage().click(app.centreOf(screen->header()));
        // Frame 2 means collapsed and frame 1 open. The header and the show's own title bar must
        // agree, since either of them can be pressed.
        QCOMPARE(screen->header()->currentFrame(), 2);
        QCOMPARE(show->title_mc->currentFrame(), 2);
        for (VideoHolder *tile : tiles)
            QVERIFY(!tile->isVisible());
        // Hiding the tiles is not enough: the show must also report a smaller height than it had
        // when open.
        QVERIFY(show->real_height() < open);
        QCOMPARE(screen->scroller()->scrollPosition(), 0.0);
        // A tap where a tile stood opens nothing.
        app.stage().click(QPointF(300, 600));
        QCOMPARE(WatchFixture::currentName(), QStringLiteral("VideoSelectionScreen"));

        app.stage().click(app.centreOf(screen->header()));
        QCOMPARE(screen->header()->currentFrame(), 1);
        // Compared for equality, so a height that grew or shrank a little with every toggle would
        // be caught.
        QCOMPARE(show->real_height(), open);
        for (int i = 0; i < tiles.size(); ++i) {
            QVERIFY(tiles[i]->isVisible());
            QCOMPARE(tiles[i]->pos(), places[i]);
        }
        QVERIFY(app.picturesSettled(screen, 3)); // pictures kept across the collapse
        QVERIFY(tiles[0]->picture() && !tiles[0]->picture()->image().isNull());

        // Through the show's own title bar.
        emit show->title_mc->pressed(QPointF());
        // The signal is emitted directly because the title bar can be hidden while the header
        // stands in its place, and a click on the stage would not reach it then.
        QCOMPARE(show->title_mc->currentFrame(), 2);
        emit show->title_mc->pressed(QPointF());
        QCOMPARE(show->title_mc->currentFrame(), 1);
    }

    // The dialog column says which outcome a row expects. With "none" the show is built and the
    // tiles column lists its titles; with "feed" or "internet" there is no show at all and a
    // message comes up.
    void feedsTheServerNeverWrites_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<QString>("dialog"); // none, "internet" or "feed"
        QTest::newRow("entry without a picture") << QByteArray(R"([{"id":5,"title":"Plain"}])") << 200
                                                 << QStringList{"Plain"} << "none";
        QTest::newRow("empty array: the show alone") << QByteArray("[]") << 200 << QStringList{} << "none";
        // The only entry is filtered out, which must look like an empty feed and not like an
        // error.
        QTest::newRow("all nowhere") << QByteArray(R"([{"id":1,"embed_privacy":"nowhere","title":"X"}])") << 200
                                     << QStringList{} << "none";
        QTest::newRow("not an array: said so, with a way home") << QByteArray(R"({"videos":[]})") << 200 << QStringList{}
                                                                << "feed";
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << 200 << QStringList{} << "feed";
        // The body is a valid empty feed, so only the status 500 can lead to the connection
        // dialog.
        QTest::newRow("server error: no connection") << QByteArray("[]") << 500 << QStringList{} << "internet";
    }
    void feedsTheServerNeverWrites()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QStringList, tiles);
        QFETCH(QString, dialog);
        HttpTestServer server;
        server.setReply("/vimeo/video_list.php", body, status, "application/json");
        WatchFixture app(server.url());
        StateManager::stateNamed("VideoSelectionScreen");
        VideoSelectionScreen *screen = app.list();
        // Waits for either outcome, a show or a dialog, so that a wrong one fails in the checks
        // below instead of running into the timeout.
        QVERIFY(spinUntil([&] { return server.requestCount("/vimeo/video_list.php") == 1 && (!screen->shows().isEmpty() || screen->findDescendant("GenericMessage")); }));
        if (dialog == "none") {
            QCOMPARE(titles(screen), tiles);
            QVERIFY(screen->shows().first()->title_mc);
            app.advance(200);
            // The entries in these rows name no picture. The Wi-Fi sign is for a download that
            // failed, so it must be absent as well.
            for (VideoHolder *tile : screen->shows().first()->video_vec)
                QVERIFY(!tile->picture() && !tile->clip()->findDescendant("WiFiBtn"));
            return;
        }
        // A failed feed must leave no half-built show behind the dialog.
        QVERIFY(screen->shows().isEmpty());
        if (dialog == "feed") {
            // The message names no connection problem, and its one button leads home.
            auto *window = qobject_cast<Clip *>(screen->findDescendant("GenericMessage"));
            QCOMPARE(window->textField("message_txt")->text(), Lang::text("video_feed_error"));
            QVERIFY(screen->findDescendant("HomeBtn"));
            app.stage().click(app.centreOf(window->button("confirm_btn")));
            QCOMPARE(WatchFixture::currentName(), QStringLiteral("MenuScreen"));
            return;
        }
        InternetConfirm *internet = nullptr;
        // Goes through the direct children and keeps the first match. A child that is no graphics
        // object gives a null pointer, which qobject_cast passes on as null.
        for (QGraphicsItem *child : screen->childItems())
            internet = internet ? internet : qobject_cast<InternetConfirm *>(child->toGraphicsObject());
        QVERIFY(internet);
        // Try again: the screen anew, which asks for the feed again.
        app.stage().click(app.centreOf(internet->window()->button("confirm_btn")));
        QCOMPARE(WatchFixture::currentName(), QStringLiteral("VideoSelectionScreen"));
        // A different pointer proves that the retry built a new screen and did not just refill the
        // old one.
        QVERIFY(app.list() != screen);
        QVERIFY(spinUntil([&] { return server.requestCount("/vimeo/video_list.php") == 2; }));
        // The server still answers 500, so the new screen ends in the same dialog, whose back
        // button is tried next.
        QVERIFY(spinUntil([&] { return app.list()->findDescendant("GenericMessage"); }));
        InternetConfirm *again = nullptr;
        for (QGraphicsItem *child : app.list()->childItems())
            again = again ? again : qobject_cast<InternetConfirm *>(child->toGraphicsObject());
        app.stage().click(app.centreOf(again->window()->button("back_btn")));
        QCOMPARE(WatchFixture::currentName(), QStringLiteral("MenuScreen"));
    }

    // A feed without end, too large or a byte at a time: the no-connection dialog; a picture
    // without end: the Wi-Fi sign on its tile. Either way the transfer stops while it arrives.
    void hostileServers_data()
    {
        using D = HttpTestServer::Delivery;
        QTest::addColumn<QByteArray>("hostileName");
        // The enum travels as an int and is cast back in the test, so it needs no metatype of its
        // own.
        QTest::addColumn<int>("delivery");
        QTest::newRow("1 GB feed without a length") << QByteArray("/vimeo/video_list.php") << int(D::Stream);
        QTest::newRow("1 GB feed declared") << QByteArray("/vimeo/video_list.php") << int(D::Huge);
        QTest::newRow("trickled feed") << QByteArray("/vimeo/video_list.php") << int(D::Trickle);
        QTest::newRow("1 GB picture without a length") << QByteArray("/media/pic.jpg") << int(D::Stream);
        QTest::newRow("trickled picture") << QByteArray("/media/pic.jpg") << int(D::Trickle);
    }
    void hostileServers()
    {
        QFETCH(QByteArray, hostileName);
        QFETCH(int, delivery);
        const std::string hostile = hostileName.toStdString();
        HttpTestServer server;
        // The feed is set up for all rows. In the picture rows it arrives normally and gives one
        // tile whose picture address is the endless one.
        server.setReply("/vimeo/video_list.php",
                        QStringLiteral("[{\"id\":1,\"title\":\"A\",\"thumbnail_large\":\"%1\"}]").arg(server.url("media/pic.jpg")).toUtf8(),
                        200, "application/json");
        // Replaces the normal delivery for the chosen path only, with a size of 1 GiB.
        server.setDelivery(hostile, HttpTestServer::Delivery(delivery), 1024LL * 1024 * 1024);
        WatchFixture app(server.url());
        StateManager::stateNamed("VideoSelectionScreen");
        VideoSelectionScreen *screen = app.list();
        if (hostile == "/vimeo/video_list.php") {
            QVERIFY(spinUntil([&] { return screen->findDescendant("GenericMessage") != nullptr; }, 30000, 50));
            QVERIFY(screen->shows().isEmpty());
        } else {
            // The feed itself is well behaved in this branch, so the tile can be fetched once the
            // show exists. The long wait is for its picture.
            QVERIFY(spinUntil([&] { return !screen->shows().isEmpty(); }, 10000, 0));
            VideoHolder *tile = screen->shows().first()->video_vec.first();
            QVERIFY(spinUntil([&] { return tile->clip()->findDescendant("WiFiBtn") != nullptr; }, 30000, 50));
            QVERIFY(!tile->picture());
        }
        // The limit is 64 MiB, a sixteenth of the announced size. Staying below it shows that the
        // client broke off the transfer and did not read to the end before giving up.
        QVERIFY2(server.bytesSent(hostile) < 64 * 1024 * 1024, qPrintable(QString::number(server.bytesSent(hostile))));
    }

    // The request count must equal the number of the visit: 1 after the first and 2 after the
    // second. A cached picture would leave it at 1.
    void eachVisitDownloadsThePicturesAgain()
    {
        HttpTestServer server;
        QFile sample(QStringLiteral(BRAMBLE_SOURCE_DIR "/server/sample/bramble-ball.jpg"));
        // Without this check an unreadable sample would be served as an empty body, and the
        // failure would show up much later as a missing picture.
        QVERIFY(sample.open(QIODevice::ReadOnly));
        server.setReply("/media/pic.jpg", sample.readAll(), 200, "image/jpeg");
        const QString picture = server.url("media/pic.jpg");
        server.setReply("/vimeo/video_list.php",
                        QStringLiteral("[{\"id\":1,\"title\":\"A\",\"thumbnail_large\":\"%1\"}]").arg(picture).toUtf8(), 200,
                        "application/json");
        WatchFixture app(server.url());
        for (int visit = 1; visit <= 2; ++visit) {
            StateManager::stateNamed("VideoSelectionScreen");
            VideoSelectionScreen *screen = app.openList();
            // Waits for the single picture to settle, since the request count means nothing before
            // the download has happened.
            QVERIFY(app.picturesSettled(screen, 1));
            QVERIFY(screen->shows().first()->video_vec.first()->picture());
            QCOMPARE(server.requestCount("/media/pic.jpg"), visit);
        }
        // Nothing was stored on the device for them.
        QVERIFY(!QDir(qEnvironmentVariable("BRAMBLE_STORAGE")).exists("media"));
    }

private:
    // Started once in initTestCase and shared by the tests that use its address, so a test must
    // not change the videos it holds.
    TestContentServer m_server;
    // The titles expected on the screen, in feed order and without the entry marked "nowhere". It
    // is filled from the feed itself, so it follows the server's sample videos.
    QStringList m_titles;
};

QTEST_MAIN(TestVideoSelection)
#include "tst_video_selection.moc"
