#include "common/StageFixture.h"
#include "platform/CameraFeed.h"
#include "platform/LiveView.h"
#include "platform/Stage.h"
#include "screens/photo/CameraManager.h"

#include <QTemporaryDir>
#include <QtTest>

// The fake camera (BRAMBLE_CAMERA=<image>) stands in for the device camera.
class TestCameraManager : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_picture;

    void useCamera(const QString &file)
    {
        qputenv("BRAMBLE_CAMERA", file.toUtf8());
        CameraManager::resetForTesting();
    }

private slots:
    void initTestCase()
    {
        // A 640 x 480 camera picture: left half red, right half blue.
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 320; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        m_picture = m_dir.filePath("camera.png");
        QVERIFY(image.save(m_picture));
    }
    void cleanup() { CameraManager::resetForTesting(); }

    // The still has the view's size (the screen's), whatever the camera delivers.
    void stillHasTheViewsSize_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("800x480") << QSize(800, 480);
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void stillHasTheViewsSize()
    {
        QFETCH(QSize, screen);
        useCamera(m_picture);
        StageFixture fixture(screen);
        QList<bool> selected;
        CameraManager::onSelect.add([&](bool ok) { selected << ok; });
        LiveView *view = CameraManager::create_video(QRectF(QPointF(0, 0), screen), 25);
        QVERIFY(view);
        fixture.stage().addChild(view);
        QCOMPARE(CameraManager::_accepted, 1);
        QCOMPARE(selected, QList<bool>{true});
        QCOMPARE(CameraManager::rect(), QRectF(QPointF(0, 0), screen));
        const QImage still = CameraManager::screenshot();
        QCOMPARE(still.size(), screen);
        QVERIFY(!still.hasAlphaChannel());
        QCOMPARE(QColor(still.pixel(10, screen.height() / 2)), QColor(Qt::red));
        QCOMPARE(QColor(still.pixel(screen.width() - 10, screen.height() / 2)), QColor(Qt::blue));
        // A later visit finds access granted and says so at once.
        CameraManager::purge_video();
        selected.clear();
        QVERIFY(CameraManager::create_video());
        QCOMPARE(selected, QList<bool>{true});
    }

    void noCamera()
    {
        useCamera(m_dir.filePath("missing.png"));
        QList<bool> selected;
        CameraManager::onSelect.add([&](bool ok) { selected << ok; });
        QVERIFY(!CameraManager::create_video(QRectF(0, 0, 800, 480)));
        QCOMPARE(CameraManager::_accepted, -1);
        QCOMPARE(selected, QList<bool>{false});
        QVERIFY(CameraManager::screenshot().isNull());
    }

    void stopDetachesAndStartAttachesAgain()
    {
        useCamera(m_picture);
        StageFixture fixture;
        LiveView *view = CameraManager::create_video(QRectF(0, 0, 1920, 1080));
        fixture.stage().addChild(view);
        QCOMPARE(view->camera(), CameraManager::camera());
        CameraManager::stop();
        QVERIFY(!view->camera());
        QVERIFY(!CameraManager::camera()->isActive());
        CameraManager::start();
        QCOMPARE(view->camera(), CameraManager::camera());
        QVERIFY(CameraManager::camera()->isActive());
    }

    // Leaving the display tree frees the camera.
    void removalFreesTheCamera()
    {
        useCamera(m_picture);
        StageFixture fixture;
        auto *screen = new DisplayObject;
        fixture.stage().addChild(screen);
        LiveView *view = CameraManager::create_video(QRectF(0, 0, 1920, 1080));
        screen->addChild(view);
        QVERIFY(CameraManager::camera());
        fixture.stage().removeChild(screen);
        QVERIFY(!CameraManager::camera());
        QVERIFY(!view->camera());
        delete screen;
        // video() makes a new view with the last rectangle.
        LiveView *again = CameraManager::video();
        QVERIFY(again);
        QCOMPARE(again->viewSize(), QSizeF(1920, 1080));
        delete again;
    }

    void purgeDropsListeners()
    {
        useCamera(m_picture);
        int calls = 0;
        CameraManager::onSelect.add([&](bool) { ++calls; });
        CameraManager::purge();
        QCOMPARE(CameraManager::onSelect.count(), 0);
        delete CameraManager::create_video();
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(TestCameraManager)
#include "tst_CameraManager.moc"
