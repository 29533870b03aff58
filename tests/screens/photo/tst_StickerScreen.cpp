#include "PhotoFixture.h"

#include "content/Clip.h"
#include "content/TextField.h"
#include "core/Save.h"
#include "platform/display/RectShape.h"
#include "platform/display/Stage.h"
#include "screens/photo/FreeTransformManager.h"
#include "ui/ConfirmMessage.h"

#include <QDir>
#include <QtTest>

namespace {

const QColor PHOTO(40, 90, 200);

QImage plainPhoto(QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(PHOTO);
    return photo;
}

bool samePixel(QRgb a, QColor b, int tolerance = 3)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
           && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

template <typename T> T *node(const DisplayObject *in, const char *name)
{
    return qobject_cast<T *>(in->findDescendant(QString::fromLatin1(name)));
}

} // namespace

class TestStickerScreen : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PhotoFixture> f;
    StickerScreen *screen = nullptr;

    void open(QSize size = {1920, 1080}, const QString &language = Lang::LANG_EN)
    {
        f = std::make_unique<PhotoFixture>(size, language);
        StickerScreen::photo_bmd = plainPhoto(size);
        StickerScreen::final_bmd = QImage();
        StateManager::state<StickerScreen>();
        screen = f->current<StickerScreen>();
        QVERIFY(screen);
    }
    // Pulls the sticker of a cell (one that shows in the bar) straight up, then on to `to`.
    DisplayObject *pullSticker(int cell, QPointF to)
    {
        const QPointF from = PhotoFixture::centreOf(screen->cells()[cell - 1]);
        const int before = screen->stickers().size();
        f->stage().pointerPress(from);
        f->stage().pointerMove(from + QPointF(0, -40));
        for (int i = 1; i <= 6; ++i)
            f->stage().pointerMove(from + QPointF(0, -40) + (to - from - QPointF(0, -40)) * i / 6);
        f->stage().pointerRelease(to);
        f->advance(0);
        return screen->stickers().size() > before ? screen->stickers().last() : nullptr;
    }
    ConfirmMessage *dialog() const { return node<ConfirmMessage>(screen, "ConfirmMessage"); }
    Clip *optionButton(const char *name) const { return screen->options()->button(name); }

private slots:
    void initTestCase() { PhotoFixture::initOnce(); }
    void cleanup()
    {
        f.reset();
        screen = nullptr;
    }

    void barHoldsEveryStickerFrame()
    {
        open();
        QVERIFY(screen->cells().size() >= 24);
        for (int i = 0; i < screen->cells().size(); ++i)
            QCOMPARE(screen->cells()[i]->name(), QString::number(i + 1));
        QCOMPARE(screen->strip()->rect(), QRectF(0, 1080 - screen->barHeight(), 1920, screen->barHeight()));
        QCOMPARE(screen->row()->y(), 1080.0 - screen->barHeight());
        QVERIFY(!screen->bin()->isVisible());
        QCOMPARE(f->stage().gestureMode(), true);
    }

    // The 5 px rules of taking a sticker: sideways belongs to the bar, up or down makes one.
    void takingASticker_data()
    {
        QTest::addColumn<QPointF>("move");
        QTest::addColumn<bool>("created");
        QTest::newRow("6 px sideways scrolls") << QPointF(6, 0) << false;
        QTest::newRow("6 px up takes one") << QPointF(0, -6) << true;
        QTest::newRow("6 px down takes one") << QPointF(0, 6) << true;
        QTest::newRow("past 5 both ways: sideways") << QPointF(6, -6) << false;
        QTest::newRow("5 px each way: nothing yet") << QPointF(5, -5) << false;
        QTest::newRow("5 px sideways then up") << QPointF(-5, -40) << true;
    }
    void takingASticker()
    {
        QFETCH(QPointF, move);
        QFETCH(bool, created);
        open();
        const QPointF from = PhotoFixture::centreOf(screen->cells()[2]);
        f->stage().pointerPress(from);
        f->stage().pointerMove(from + move);
        QCOMPARE(screen->stickers().size(), created ? 1 : 0);
        if (created) {
            // The cell is hidden while its sticker is dragged and every other touch is off.
            QVERIFY(!screen->cells()[2]->isVisible());
            QVERIFY(!f->stage().root()->mouseChildren());
            f->stage().pointerMove(QPointF(900, 400));
            DisplayObject *sticker = screen->stickers().first();
            QVERIFY(std::abs(PhotoFixture::centreOf(sticker).x() - 900) <= 1);
            QVERIFY(std::abs(PhotoFixture::centreOf(sticker).y() - 400) <= 1);
            QCOMPARE(sticker->property("frame").toInt(), 3);
        }
        f->stage().pointerRelease(from + move);
        f->advance(0);
        QVERIFY(screen->cells()[2]->isVisible());
        QVERIFY(f->stage().root()->mouseChildren());
        if (created) {
            DisplayObject *sticker = screen->stickers().first();
            QCOMPARE(screen->manager()->getDispObj(), sticker);
            QCOMPARE(screen->manager()->rules()._storedScale, StickerScreen::DROP_SCALE);
            // Above the bar and the buttons.
            QVERIFY(screen->childIndex(sticker) > screen->childIndex(screen->row()));
        }
    }

    void droppedOnTheBinStaysUntilTheNextRelease()
    {
        open();
        const QPointF bin = screen->bin()->pos();
        DisplayObject *sticker = pullSticker(1, bin);
        QVERIFY(sticker);
        QPointer<DisplayObject> kept = sticker;
        // Its centre lies within 80 px of the bin, yet the drop itself never deletes.
        QVERIFY(QLineF(screen->manager()->centrePoint(), bin).length() < 80);
        QVERIFY(kept);
        f->stage().click(QPointF(1000, 300)); // a press on the photo, released: the bin test runs
        f->advance(0);
        QVERIFY(kept.isNull());
        QCOMPARE(screen->stickers().size(), 0);
    }

    void pressesShowAndHideTheHandles()
    {
        open();
        DisplayObject *sticker = pullSticker(5, QPointF(900, 400));
        const QPointF centre = screen->manager()->centrePoint();
        f->stage().click(QPointF(300, 600)); // the photo
        QVERIFY(!screen->manager()->handlerContainer()->isVisible());
        f->stage().click(centre);
        QVERIFY(screen->manager()->handlerContainer()->isVisible());
        QVERIFY(screen->bin()->isVisible());
        QCOMPARE(screen->manager()->getDispObj(), sticker);
    }

    // The final picture: photo, stickers and logo, nothing of the bar, buttons, handles or bin.
    void flattening()
    {
        open();
        DisplayObject *sticker = pullSticker(6, QPointF(900, 400)); // the bow tie
        QVERIFY(sticker);
        f->stage().click(PhotoFixture::centreOf(sticker)); // handles and bin showing
        QVERIFY(screen->bin()->isVisible());
        const QRectF stickerArea = sticker->mapRectToScene(sticker->bounds());
        f->stage().click(PhotoFixture::centreOf(node<Clip>(screen, "CameraArrowBtn_forward")));
        const QImage picture = StickerScreen::final_bmd;
        QCOMPARE(picture.size(), QSize(1920, 1080));
        QVERIFY(!picture.hasAlphaChannel());
        // The bar's strip and cells, the buttons and the bin are not in it: the photo shows there.
        for (QPointF p : {QPointF(960, 1070), QPointF(60, 1000), QPointF(1820, 540), QPointF(100, 540),
                          QPointF(1800, 100), QPointF(1650, 100)})
            QVERIFY2(samePixel(picture.pixel(p.toPoint()), PHOTO), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        // The sticker's middle is the bow tie's orange knot, not the photo.
        QVERIFY(!samePixel(picture.pixel(stickerArea.center().toPoint()), PHOTO, 30));
        // The logo over the top-left corner, from (14, 14).
        int logoPixels = 0;
        for (int y = 14; y < 120; y += 4)
            for (int x = 14; x < 300; x += 4)
                logoPixels += samePixel(picture.pixel(x, y), PHOTO) ? 0 : 1;
        QVERIFY(logoPixels > 50);
        QVERIFY(samePixel(picture.pixel(10, 10), PHOTO));
        // The controls are back on screen, under the options panel.
        QVERIFY(screen->row()->isVisible());
        QVERIFY(screen->options());
        QVERIFY(!screen->cellsTakePresses());
        QCOMPARE(optionButton("save_btn")->textField("btn_txt")->text(), QStringLiteral("Save"));
        QCOMPARE(optionButton("cancel_btn")->textField("btn_txt")->text(), QStringLiteral("Back"));
        QCOMPARE(optionButton("email_btn")->textField("btn_txt")->text(), QStringLiteral("Send"));
        QVERIFY(screen->childIndex(screen->child<Clip>("HomeBtn")) > screen->childIndex(screen->options()));
    }

    // With sending switched off by a grown-up, the options offer Save (and Back) only, side by
    // side in the middle; the Send button is gone and takes no touch.
    void withSendingOffTheOptionsOfferOnlySave()
    {
        open();
        Save::setSending(false);
        f->stage().click(PhotoFixture::centreOf(node<Clip>(screen, "CameraArrowBtn_forward")));
        QVERIFY(screen->options());
        Clip *send = optionButton("email_btn");
        QVERIFY(!send->isVisible());
        QVERIFY(f->stage().targetAt(PhotoFixture::centreOf(send)) != send);
        f->stage().click(PhotoFixture::centreOf(send));
        f->advance(10);
        QVERIFY(!screen->findDescendant(QStringLiteral("SendImageScreen")));
        const QRectF panel = screen->options()->mapRectToScene(screen->options()->bounds());
        const QPointF save = PhotoFixture::centreOf(optionButton("save_btn"));
        const QPointF back = PhotoFixture::centreOf(optionButton("cancel_btn"));
        QVERIFY(std::abs((save.x() + back.x()) / 2 - panel.center().x()) < 2);
        f->stage().click(save);
        QVERIFY(!screen->options());
        Save::setSending(true);
    }

    void forwardWithoutStickersAndTwice()
    {
        open({800, 480});
        f->stage().click(PhotoFixture::centreOf(node<Clip>(screen, "CameraArrowBtn_forward")));
        const QImage first = StickerScreen::final_bmd;
        QCOMPARE(first.size(), QSize(800, 480));
        QVERIFY(samePixel(first.pixel(400, 470), PHOTO));
        f->stage().click(PhotoFixture::centreOf(optionButton("cancel_btn")));
        QVERIFY(!screen->options());
        QVERIFY(screen->cellsTakePresses());
        pullSticker(2, QPointF(400, 200));
        f->stage().click(PhotoFixture::centreOf(node<Clip>(screen, "CameraArrowBtn_forward")));
        QVERIFY(StickerScreen::final_bmd != first);
    }

    void backFromTheOptionsKeepsTheStickers()
    {
        open();
        DisplayObject *sticker = pullSticker(4, QPointF(700, 500));
        const QTransform before = sticker->sceneTransform();
        f->stage().click(PhotoFixture::centreOf(node<Clip>(screen, "CameraArrowBtn_forward")));
        f->stage().click(PhotoFixture::centreOf(optionButton("cancel_btn")));
        QCOMPARE(screen->stickers().size(), 1);
        QCOMPARE(sticker->sceneTransform(), before);
        // Still editable: a move by its hit box.
        f->drag(screen->manager()->centrePoint(), screen->manager()->centrePoint() + QPointF(50, 0));
        QCOMPARE(sticker->sceneTransform().dx(), before.dx() + 50);
    }

    void saveToTheAlbum_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("text");
        QTest::newRow("saved") << true << "sticker_saved";
        QTest::newRow("no album") << false << "sticker_error_support";
    }
    void saveToTheAlbum()
    {
        QFETCH(bool, writable);
        QFETCH(QString, text);
        open();
        if (!writable) {
            // Pictures is a file: the album folder cannot be made.
            QFile blocker(f->home.filePath("Pictures"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        pullSticker(8, QPointF(900, 300));
        f->stage().click(PhotoFixture::centreOf(node<Clip>(screen, "CameraArrowBtn_forward")));
        f->stage().click(PhotoFixture::centreOf(optionButton("save_btn")));
        QVERIFY(!screen->options());
        f->advance(100);
        ConfirmMessage *message = dialog();
        QVERIFY(message);
        QCOMPARE(message->window()->textField("message_txt")->text(), Lang::text(text));
        QVERIFY(!node<Clip>(screen, "LoaderScreen"));
        const QStringList files = QDir(f->albumDir()).entryList(QDir::Files);
        QCOMPARE(files.size(), writable ? 1 : 0);
        if (writable) {
            const QImage saved(QDir(f->albumDir()).filePath(files.first()));
            QCOMPARE(saved.size(), QSize(1920, 1080));
        }
        QVERIFY(screen->childIndex(screen->child<Clip>("HomeBtn")) > screen->childIndex(message));
        // Closing the dialog brings the options back; a second save is a second file.
        f->stage().click(PhotoFixture::centreOf(message->window()->button("confirm_btn")));
        f->advance(0);
        QVERIFY(screen->options());
        if (writable) {
            f->stage().click(PhotoFixture::centreOf(optionButton("save_btn")));
            f->advance(100);
            QCOMPARE(QDir(f->albumDir()).entryList(QDir::Files).size(), 2);
        }
    }

    void instructionsTurnTheCellsOff()
    {
        open();
        f->stage().click(PhotoFixture::centreOf(node<Clip>(screen, "CameraInstrucBtn")));
        auto *info = node<CameraInfoScreen>(screen, "CameraInfoScreen");
        QVERIFY(info);
        QVERIFY(!screen->cellsTakePresses());
        QVERIFY(screen->childIndex(screen->child<Clip>("HomeBtn")) > screen->childIndex(info));
        f->stage().click(PhotoFixture::centreOf(node<Clip>(info, "CameraArrowBtn")));
        f->advance(0);
        QVERIFY(!node<CameraInfoScreen>(screen, "CameraInfoScreen"));
        QVERIFY(screen->cellsTakePresses());
    }

    // The back key in the middle of a drag from the bar: the menu, with touches working.
    void leavingDuringADrag()
    {
        open();
        const QPointF from = PhotoFixture::centreOf(screen->cells()[0]);
        f->stage().pointerPress(from);
        f->stage().pointerMove(from + QPointF(0, -50));
        QVERIFY(!f->stage().root()->mouseChildren());
        StateManager::state<MenuScreen>();
        f->advance(0);
        QVERIFY(f->current<MenuScreen>());
        QVERIFY(f->stage().root()->mouseChildren());
        QCOMPARE(f->stage().gestureMode(), false);
        f->stage().pointerRelease(from);
    }

    void backArrowLeadsToTheCamera()
    {
        open();
        f->stage().click(PhotoFixture::centreOf(node<Clip>(screen, "CameraArrowBtn")));
        f->advance(0);
        QVERIFY(f->current<CameraScreen>());
    }
};

QTEST_MAIN(TestStickerScreen)
#include "tst_StickerScreen.moc"
