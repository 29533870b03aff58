/*
 * Runs CameraManager against picture files in place of a camera and looks at the view it creates,
 * the stills it takes and the answers it sends to onSelect. The manager's state is static, so each
 * test picks its picture first, which also resets the manager, and cleanup resets it again. A view
 * goes on a stage before a still is taken, and the pixels of the still show how the picture was
 * scaled and cropped.
 */
#include "common/StageFixture.h"
#include "platform/device/CameraFeed.h"
#include "platform/device/LiveView.h"
#include "platform/display/Stage.h"
#include "screens/photo/CameraManager.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// The fake camera (BRAMBLE_CAMERA=<image>) stands in for the device camera.
class TestCameraManager : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_picture;

    // The variable is set before the reset, so that the manager starts afresh with the new file; a
    // reset before it would leave room for the old one.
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
        // The listener has to be there before create_video(), since the answer is sent during that
        // call, as the check right after it shows.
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
        // At 800x480 the 640x480 picture is scaled by 1.25 to 800x600 and loses 60 rows at the top
        // and at the bottom. The full width stays at each of the three sizes, so points 10 pixels
        // from the sides lie well within the red and the blue half.
        QCOMPARE(QColor(still.pixel(10, screen.height() / 2)), QColor(Qt::red));
        QCOMPARE(QColor(still.pixel(screen.width() - 10, screen.height() / 2)), QColor(Qt::blue));
        // A later visit finds access granted and says so at once.
        CameraManager::purge_video();
        // Emptied so that the list afterwards holds the second visit's answer alone.
        selected.clear();
        QVERIFY(CameraManager::create_video());
        QCOMPARE(selected, QList<bool>{true});
    }

    // The view covers itself with the picture without distorting it: a circle stays round
    // and centred, whatever the proportions of the picture and of the screen.
    void stillKeepsProportions_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("16:9 on 1024x768") << QSize(1600, 900) << QSize(1024, 768);
        QTest::newRow("16:9 on 800x480") << QSize(1600, 900) << QSize(800, 480);
        QTest::newRow("4:3 on 800x480") << QSize(1280, 960) << QSize(800, 480);
        QTest::newRow("4:3 on 1024x768") << QSize(1280, 960) << QSize(1024, 768);
    }
    void stillKeepsProportions()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, screen);
        // A quarter of the height keeps the circle whole after cropping. For 1280x960 on 800x480
        // the scale is 0.625: the picture becomes 800x600, of which 480 rows show, and the circle
        // is 300 pixels across.
        const double radius = picture.height() / 4.0;
        QImage image(picture, QImage::Format_RGB32);
        // Light enough to stay above the threshold of 128 for dark pixels, yet different from the
        // still's white background, so that an uncovered corner would be noticed.
        const QColor ground(200, 200, 200);
        image.fill(ground);
        {
            // The block ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(QRectF(QPointF(0, 0), picture).center(), radius, radius);
        }
        const QString file = m_dir.filePath(QStringLiteral("circle_%1x%2.png").arg(picture.width()).arg(picture.height()));
        QVERIFY(image.save(file));
        useCamera(file);
        StageFixture fixture(screen);
        LiveView *view = CameraManager::create_video(QRectF(QPointF(0, 0), screen), 25);
        QVERIFY(view);
        fixture.stage().addChild(view);
        const QImage still = CameraManager::screenshot();
        QCOMPARE(still.size(), screen);

        // Extent of the dark pixels along the middle row and the middle column.
        auto dark = [&](int x, int y) { return qGray(still.pixel(x, y)) < 128; };
        // The limits start inside out, so that the first dark pixel sets both. If there is none,
        // the extent comes out as minus the screen's size and the checks below fail.
        int left = screen.width(), right = -1, top = screen.height(), bottom = -1;
        for (int x = 0; x < screen.width(); ++x)
            if (dark(x, screen.height() / 2)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        for (int y = 0; y < screen.height(); ++y)
            if (dark(screen.width() / 2, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        // The larger of the two ratios makes the picture cover the screen. For 1600x900 on
        // 1024x768 these are 0.64 and about 0.853; with the latter the circle of 450 pixels
        // becomes 384.
        const double scale = std::max(double(screen.width()) / picture.width(), double(screen.height()) / picture.height());
        const double diameter = 2 * radius * scale;
        // Both ends are dark pixels, hence the + 1. The 2 pixels of tolerance allow for smoothed
        // edges.
        QVERIFY2(std::abs((right - left + 1) - diameter) <= 2, qPrintable(QString::number(right - left + 1)));
        QVERIFY2(std::abs((bottom - top + 1) - diameter) <= 2, qPrintable(QString::number(bottom - top + 1)));
        // The + 1 turns pixel numbers into edges: a circle from 320 to 703 has its middle at 512,
        // half of 1024.
        QVERIFY(std::abs((left + right + 1) / 2.0 - screen.width() / 2.0) <= 1.5);
        QVERIFY(std::abs((top + bottom + 1) / 2.0 - screen.height() / 2.0) <= 1.5);
        // Covered: the picture reaches every corner (the still's background is white).
        for (const QPoint corner : {QPoint(0, 0), QPoint(screen.width() - 1, screen.height() - 1)})
            QCOMPARE(QColor(still.pixel(corner)), ground);
    }

    void noCamera()
    {
        useCamera(m_dir.filePath("missing.png"));
        QList<bool> selected;
        CameraManager::onSelect.add([&](bool ok) { selected << ok; });
        // A picture that cannot be found gives no view, yet the listener still gets its answer, so
        // a screen waiting for it is not left hanging.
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
        // stop() takes the camera from the view and makes it inactive but keeps the object, so
        // start() can attach the same view again.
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
        // The view is not removed itself but goes along with its parent, as it does when a whole
        // screen is taken down.
        fixture.stage().removeChild(screen);
        QVERIFY(!CameraManager::camera());
        QVERIFY(!view->camera());
        // Removal left the node alive and in the test's hands. The view is read before this, as it
        // hangs below the node.
        delete screen;
        // video() makes a new view with the last rectangle.
        LiveView *again = CameraManager::video();
        QVERIFY(again);
        QCOMPARE(again->viewSize(), QSizeF(1920, 1080));
        // This view was never put on a stage, so nothing else deletes it.
        delete again;
    }

    void purgeDropsListeners()
    {
        useCamera(m_picture);
        int calls = 0;
        CameraManager::onSelect.add([&](bool) { ++calls; });
        CameraManager::purge();
        QCOMPARE(CameraManager::onSelect.count(), 0);
        // The picture is available, so a listener that was still registered would be called here
        // and the count would not stay 0.
        delete CameraManager::create_video();
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(TestCameraManager)
#include "tst_CameraManager.moc"
