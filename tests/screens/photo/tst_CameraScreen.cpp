/*
 * Works the camera screen as a finger would, with a picture file as the camera: taking a photo,
 * the flash on the way to the editor, the instruction pages and the ways out to the menu. Each
 * test calls open(), which builds a fresh PhotoFixture and enters the screen; after that, taps and
 * steps of the stage's clock move things on. The photo travels to the sticker screen through the
 * static photo_bmd, and cleanup empties it between tests.
 */
#include "PhotoFixture.h"

#include "content/Clip.h"
#include "content/TextField.h"
#include "platform/display/Bitmap.h"
#include "platform/device/CameraFeed.h"
#include "platform/device/LiveView.h"
#include "platform/display/RectShape.h"
#include "platform/display/Stage.h"
#include "ui/Swiper.h"

#include <QtTest>

namespace {
// Null if there is no descendant of that name or if it is of another type, so a result that may be
// missing has to be checked before use.
template <typename T> T *node(const DisplayObject *in, const char *name)
{
    return qobject_cast<T *>(in->findDescendant(QString::fromLatin1(name)));
}
} // namespace

class TestCameraScreen : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_picture;
    std::unique_ptr<PhotoFixture> f;
    CameraScreen *screen = nullptr;

    // Sets the camera file before the fixture is built, because the fixture's constructor resets
    // CameraManager and the screen opened afterwards asks for the camera. Without a camera the
    // path names a file that is never written.
    void open(bool camera, QSize size = {1920, 1080}, const QString &language = Lang::LANG_EN)
    {
        qputenv("BRAMBLE_CAMERA", (camera ? m_picture : m_dir.filePath("none.png")).toUtf8());
        f = std::make_unique<PhotoFixture>(size, language);
        StateManager::state<CameraScreen>();
        screen = f->current<CameraScreen>();
        QVERIFY(screen);
    }
    // Clicks the middle of the node through the stage, so whatever lies on top of it gets the
    // press, as with a real finger.
    void tap(const char *name) { f->stage().click(PhotoFixture::centreOf(node<DisplayObject>(screen, name))); }

private slots:
    void initTestCase()
    {
        PhotoFixture::initOnce();
        // A 640 x 480 camera: green above, red below.
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::green);
        for (int y = 240; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        m_picture = m_dir.filePath("camera.png");
        QVERIFY(image.save(m_picture));
    }
    void cleanup()
    {
        // Destroying the fixture destroys the screen manager's state, so the plain pointer to the
        // screen is cleared with it. The photo is static and would otherwise outlive the test;
        // noCamera() relies on finding it empty.
        f.reset();
        screen = nullptr;
        StickerScreen::photo_bmd = QImage();
    }

    void capture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x480") << QSize(800, 480);
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void capture()
    {
        QFETCH(QSize, size);
        open(true, size);
        Clip *button = screen->captureButton();
        QVERIFY(screen->captureReady());
        QCOMPARE(button->opacity(), 1.0);
        // The button stands centred at the bottom, half over the edge.
        QCOMPARE(button->x(), double(size.width() / 2));
        tap("CameraCaptureBtn");
        QVERIFY(!button->isVisible());
        QVERIFY(screen->flashLayer()->isVisible());
        QCOMPARE(screen->flashLayer()->rect(), QRectF(QPointF(0, 0), size));
        // The last child is drawn on top, so the flash covers the buttons as well.
        QCOMPARE(screen->childIndex(screen->flashLayer()), screen->numChildren() - 1);
        // The still has the screen's size, whatever the camera gives, and shows its picture.
        const QImage still = StickerScreen::photo_bmd;
        QCOMPARE(still.size(), size);
        QCOMPARE(QColor(still.pixel(5, 5)), QColor(Qt::green));
        QCOMPARE(QColor(still.pixel(5, size.height() - 5)), QColor(Qt::red));
        // The camera is let go as soon as the still is taken, not only when the editor opens.
        QVERIFY(!CameraManager::camera());
        // A second press does nothing.
        f->stage().click(QPointF(size.width() / 2.0, size.height() - 20));
        // The two steps bracket the switch: 10 ms before the end of the flash the camera screen is
        // still current, and 10 ms after it the editor is.
        f->advance(CameraScreen::FLASH_MS - 10);
        QVERIFY(f->current<CameraScreen>());
        f->advance(20);
        QVERIFY(f->current<StickerScreen>());
        // The editor's bitmap has the still's size, so the photo was passed on without being
        // scaled.
        QCOMPARE(f->current<StickerScreen>()->child<Bitmap>("photo")->image().size(), size);
    }

    // Without a live picture the capture button cannot make a photo.
    void noCamera()
    {
        open(false);
        QVERIFY(!screen->findDescendant("video"));
        // The loading overlay stays up, since no picture ever comes to replace it.
        QVERIFY(screen->findDescendant("LoaderScreen")->isVisible());
        QCOMPARE(CameraManager::_accepted, -1);
        QVERIFY(!screen->captureReady());
        QCOMPARE(screen->captureButton()->opacity(), 0.5);
        tap("CameraCaptureBtn");
        f->advance(1000);
        QVERIFY(f->current<CameraScreen>());
        QVERIFY(StickerScreen::photo_bmd.isNull());
    }

    // The white flash covers the buttons; the back key within it leads to the menu, and the
    // switch to the editor that the capture scheduled goes with the screen.
    void backKeyWithinTheFlashStaysInTheMenu()
    {
        open(true);
        tap("CameraCaptureBtn");
        f->advance(100);
        // The press at the home button's place reaches the screen itself and not the button, which
        // is why the menu is entered directly below instead of by a tap.
        QCOMPARE(f->stage().targetAt(PhotoFixture::centreOf(node<DisplayObject>(screen, "HomeBtn"))), screen);
        StateManager::state<MenuScreen>();
        // Long enough for a leftover switch to fire; it would replace the menu with the editor.
        f->advance(1000);
        QVERIFY(f->current<MenuScreen>());
    }

    void instructionsDetachTheCameraUntilClosed()
    {
        open(true);
        tap("CameraInstrucBtn");
        auto *info = screen->instructions();
        QVERIFY(info);
        auto *view = node<LiveView>(screen, "video");
        // The view stays in place under the instructions and only loses its camera, so closing
        // them can attach it again.
        QVERIFY(!view->camera());
        f->stage().click(PhotoFixture::centreOf(node<Clip>(info, "CameraArrowBtn")));
        f->advance(0);
        QVERIFY(!screen->instructions());
        QCOMPARE(view->camera(), CameraManager::camera());
        QVERIFY(CameraManager::camera()->isActive());
        // A photo after the overlay has closed proves that the camera really works again and that
        // the button is ready.
        tap("CameraCaptureBtn");
        f->advance(CameraScreen::FLASH_MS);
        QVERIFY(f->current<StickerScreen>());
    }

    void instructionPages_data()
    {
        QTest::addColumn<QString>("language");
        // The title is a picture with one frame for each language, so the frame number stands in
        // for reading its text.
        QTest::addColumn<int>("titleFrame");
        QTest::newRow("en") << Lang::LANG_EN << 2;
        QTest::newRow("cy") << Lang::LANG_CY << 1;
    }
    void instructionPages()
    {
        QFETCH(QString, language);
        QFETCH(int, titleFrame);
        open(true, {1024, 768}, language);
        tap("CameraInstrucBtn");
        CameraInfoScreen *info = screen->instructions();
        const auto &pages = info->swiper()->pages();
        QCOMPARE(pages.size(), 6);
        for (int i = 0; i < 6; ++i) {
            auto *page = qobject_cast<Clip *>(pages[i]);
            QCOMPARE(page->childClip("title_mc")->currentFrame(), titleFrame);
            // Pages count from 0 and the text keys from 1: the page at index 0 shows
            // camera_instruc_1, the one at index 5 camera_instruc_6.
            QCOMPARE(page->textField("info_txt")->text(), Lang::text(QString("camera_instruc_%1").arg(i + 1)));
        }
        // The last page carries the example of the mail form, whose labels are translated
        // separately from the page's text.
        Clip *form = qobject_cast<Clip *>(pages[5])->childClip("email_mc");
        QCOMPARE(form->textField("to_lbl")->text(), Lang::text("send_to"));
        QCOMPARE(form->textField("from_lbl")->text(), Lang::text("send_from"));
        QCOMPARE(form->textField("sub_lbl")->text(), Lang::text("send_subject"));
        QCOMPARE(form->textField("message_lbl")->text(), Lang::text("send_message"));
        // Half the stage's height of 768.
        QCOMPARE(info->swiper()->y(), 384.0);
        // Home on the overlay leaves for the menu at once.
        f->stage().click(PhotoFixture::centreOf(node<Clip>(info, "HomeBtn")));
        f->advance(0);
        QVERIFY(f->current<MenuScreen>());
        // The camera was only detached while the instructions were open; leaving from there has to
        // free it altogether.
        QVERIFY(!CameraManager::camera());
    }
};

QTEST_MAIN(TestCameraScreen)
#include "tst_CameraScreen.moc"
