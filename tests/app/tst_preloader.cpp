#include "app/Preloader.h"
#include "common/StageFixture.h"
#include "core/MobileState.h"
#include "platform/display/Bitmap.h"

#include <QDir>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <utility>

namespace {

class ProbeState : public MobileState
{
    Q_OBJECT
public:
    int ready = 0;
    QList<int> keys;
    void onReady() override { ++ready; }
    void handleKeyDown(KeyboardEvent &event) override { keys << event.keyCode; }
};

// An app folder with launch pictures of one colour each, named by their file; the app reads
// its launch pictures from the folder BRAMBLE_APP_DIR names, at the screen BRAMBLE_SCREEN gives.
bool writeLaunchPictures(const QTemporaryDir &appDir, const QList<std::pair<QString, QSize>> &pictures)
{
    QDir(appDir.path()).mkpath("assets/launch");
    const QList<Qt::GlobalColor> colours{Qt::red, Qt::blue, Qt::yellow};
    for (int i = 0; i < pictures.size(); ++i) {
        QImage picture(pictures[i].second, QImage::Format_RGB32);
        picture.fill(colours[i % colours.size()]);
        if (!picture.save(appDir.filePath("assets/launch/" + pictures[i].first + ".png")))
            return false;
    }
    return true;
}

} // namespace

class TestPreloader : public QObject
{
    Q_OBJECT
private slots:
    void imageByLongerSide_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("image");
        QTest::newRow("512 wide") << QSize(512, 320) << "defaultSD";
        QTest::newRow("513 wide") << QSize(513, 320) << "defaultHD";
        QTest::newRow("512 tall") << QSize(320, 512) << "defaultSD";
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << "defaultHD";
    }

    void imageByLongerSide()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, image);
        QCOMPARE(Preloader::imageNameFor(screen), image);
    }

    void coversAndCentresThenFrees()
    {
        QTemporaryDir appDir;
        QDir(appDir.path()).mkpath("assets/launch");
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(appDir.filePath("assets/launch/defaultHD.png")));
        qputenv("BRAMBLE_APP_DIR", appDir.path().toUtf8());
        qputenv("BRAMBLE_SCREEN", "600x1000"); // reported as portrait

        StageFixture fx({1000, 600});
        auto *preloader = new Preloader;
        fx.stage().addChild(preloader);
        // Decoded on a worker thread; only the full-size picture is installed here.
        QTRY_COMPARE(preloader->shownImage(), QStringLiteral("defaultHD"));
        QVERIFY(preloader->isFirstPictureDone());
        Bitmap *image = nullptr;
        for (int i = 0; i < preloader->numChildren(); ++i) {
            if (auto *bitmap = dynamic_cast<Bitmap *>(preloader->childAt(i)))
                image = bitmap;
        }
        QVERIFY(image);
        // 1000 x 600 covered by 200 x 100: scale 6 gives 1200 x 600, cut 100 on each side.
        QCOMPARE(image->scaleX(), 6.0);
        QCOMPARE(image->pos(), QPointF(-100, 0));
        QCOMPARE(preloader->bounds(), QRectF(-100, 0, 1200, 600));

        QPointer<Bitmap> watched = image;
        fx.stage().removeChild(preloader);
        fx.advance(0);
        QVERIFY(!watched || watched->image().isNull());
        QCOMPARE(preloader->numChildren(), 0);
        delete preloader;
        qunsetenv("BRAMBLE_APP_DIR");
        qunsetenv("BRAMBLE_SCREEN");
    }

    // On a large screen the quick small picture covers the screen first and the full-size one
    // replaces it; a launch image removed before its decodes end shows nothing afterwards.
    void smallPictureFirstThenFullSize_data()
    {
        QTest::addColumn<bool>("removedEarly");
        QTest::newRow("stays up") << false;
        QTest::newRow("removed at once") << true;
    }
    void smallPictureFirstThenFullSize()
    {
        QFETCH(bool, removedEarly);
        QTemporaryDir appDir;
        QVERIFY(writeLaunchPictures(appDir, {{"defaultSD", {48, 27}}, {"defaultHD", {1920, 1080}}}));
        qputenv("BRAMBLE_APP_DIR", appDir.path().toUtf8());
        qputenv("BRAMBLE_SCREEN", "1920x1080");

        StageFixture fx({1920, 1080});
        auto *preloader = new Preloader;
        QSignalSpy shown(preloader, &Preloader::imageShown);
        fx.stage().addChild(preloader);
        if (removedEarly)
            fx.stage().removeChild(preloader);
        QTRY_VERIFY(removedEarly ? QThreadPool::globalInstance()->waitForDone(5000) : preloader->shownImage() == "defaultHD");
        QCoreApplication::processEvents();
        if (removedEarly) {
            QCOMPARE(shown.count(), 0);
            QCOMPARE(preloader->numChildren(), 0);
        } else {
            QCOMPARE(shown.count(), 1);
            // Backdrop and one picture, covering the screen at its own scale.
            QCOMPARE(preloader->numChildren(), 2);
            QCOMPARE(preloader->bounds(), QRectF(0, 0, 1920, 1080));
            fx.stage().removeChild(preloader);
        }
        delete preloader;
        qunsetenv("BRAMBLE_APP_DIR");
        qunsetenv("BRAMBLE_SCREEN");
    }

    // The decodes begun before the window is up serve the first launch image only.
    void takesTheDecodesBegunEarlyOnce()
    {
        QTemporaryDir appDir;
        QVERIFY(writeLaunchPictures(appDir, {{"defaultSD", {48, 27}}, {"defaultHD", {192, 108}}}));
        qputenv("BRAMBLE_APP_DIR", appDir.path().toUtf8());
        qputenv("BRAMBLE_SCREEN", "1920x1080");

        Preloader::startDecoding();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        // Gone from the disk: a picture shown now comes from the early decodes.
        QVERIFY(QFile::remove(appDir.filePath("assets/launch/defaultSD.png")));
        QVERIFY(QFile::remove(appDir.filePath("assets/launch/defaultHD.png")));
        StageFixture fx({1920, 1080});
        auto *first = new Preloader;
        fx.stage().addChild(first);
        // Decoded already, so placed at once, in time for the next frame.
        QCOMPARE(first->shownImage(), QStringLiteral("defaultHD"));
        QVERIFY(first->isFirstPictureDone());
        fx.stage().removeChild(first);
        delete first;

        auto *second = new Preloader;
        fx.stage().addChild(second);
        QTRY_VERIFY(second->isFirstPictureDone());
        QCOMPARE(second->shownImage(), QString());
        fx.stage().removeChild(second);
        delete second;
        qunsetenv("BRAMBLE_APP_DIR");
        qunsetenv("BRAMBLE_SCREEN");
    }

    void mobileStateIsReadyOnTheNextFrame()
    {
        StageFixture fx;
        auto *state = new ProbeState;
        fx.stage().addChild(state);
        QCOMPARE(state->ready, 0);
        fx.advance(100);
        QCOMPARE(state->ready, 1);
        fx.advance(1000);
        QCOMPARE(state->ready, 1);
        fx.stage().keyPress(Qt::Key_Escape);
        fx.stage().keyPress(Qt::Key_A);
        QCOMPARE(state->keys, QList<int>({KeyboardEvent::BACK, int(Qt::Key_A)}));
        fx.stage().removeChild(state);
        delete state;
    }
};

QTEST_MAIN(TestPreloader)
#include "tst_preloader.moc"
