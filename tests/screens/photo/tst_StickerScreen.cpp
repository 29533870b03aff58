#include "PhotoFixture.h"

#include "content/Clip.h"
#include "content/TextField.h"
#include "core/Save.h"
#include "platform/display/RectShape.h"
#include "platform/display/Stage.h"
#include "screens/photo/FreeTransformManager.h"
#include "ui/ConfirmMessage.h"

#include "platform/display/Bitmap.h"
#include "screens/photo/StickerImages.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QColor PHOTO(40, 90, 200);

QImage plainPhoto(QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(PHOTO);
    return photo;
}

// Receivers of a signal of any object (QObject::receivers, reached through a using-declaration).
struct SignalPeek : QObject
{
    using QObject::receivers;
};
int receiversOf(const QObject &object, const char *signal)
{
    int (QObject::*count)(const char *) const = &SignalPeek::receivers;
    return (object.*count)(signal);
}

// The first direct child of that type.
template <typename T> T *childOfType(const QGraphicsItem *item)
{
    for (QGraphicsItem *child : item->childItems()) {
        if (auto *found = dynamic_cast<T *>(child))
            return found;
    }
    return nullptr;
}

QTransform fullTransform(const QGraphicsItem *item)
{
    return item->transform() * QTransform::fromTranslate(item->x(), item->y());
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
        const QList<DisplayObject *> before = screen->stickers();
        f->stage().pointerPress(from);
        f->stage().pointerMove(from + QPointF(0, -40));
        for (int i = 1; i <= 6; ++i)
            f->stage().pointerMove(from + QPointF(0, -40) + (to - from - QPointF(0, -40)) * i / 6);
        f->stage().pointerRelease(to);
        f->advance(0);
        for (DisplayObject *sticker : screen->stickers()) {
            if (!before.contains(sticker))
                return sticker;
        }
        return nullptr;
    }
    Clip *button(const char *name) const { return node<Clip>(screen, name); }
    QPointF centreOfSticker() const { return screen->manager()->centrePoint(); }
    QRectF onScreen(const DisplayObject *n) const { return n->mapRectToScene(n->bounds()); }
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
        // The stickers' layer lies under the bin, the bar and every button.
        const int layer = screen->childIndex(screen->stickerLayer());
        for (const QGraphicsItem *above : {static_cast<QGraphicsItem *>(screen->bin()), static_cast<QGraphicsItem *>(screen->strip()),
                                           static_cast<QGraphicsItem *>(screen->row()), static_cast<QGraphicsItem *>(screen->undoButton()),
                                           static_cast<QGraphicsItem *>(button("HomeBtn")), static_cast<QGraphicsItem *>(button("CameraArrowBtn")),
                                           static_cast<QGraphicsItem *>(button("CameraArrowBtn_forward")),
                                           static_cast<QGraphicsItem *>(button("CameraInstrucBtn"))})
            QVERIFY(screen->childIndex(above) > layer);
        // Nothing to undo yet: the button is dimmed and takes no presses.
        QCOMPARE(screen->undoButton()->opacity(), StickerScreen::UNDO_DIMMED);
        QVERIFY(!screen->undoButton()->mouseEnabled());
    }

    // The 5 px rules of taking a sticker: sideways inside the strip belongs to the bar, up or
    // down makes one, and so does any pull that leaves the strip upwards.
    void takingASticker_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPointF>("move"); // pixels, or bar heights when both are under 1 or "flat"
        QTest::addColumn<bool>("created");
        for (const QSize size : {QSize(1920, 1080), QSize(800, 480)}) {
            const QByteArray at = QByteArray::number(size.width());
            QTest::newRow(at + ": 6 px sideways scrolls") << size << QPointF(6, 0) << false;
            QTest::newRow(at + ": 6 px up takes one") << size << QPointF(0, -6) << true;
            QTest::newRow(at + ": 6 px down takes one") << size << QPointF(0, 6) << true;
            QTest::newRow(at + ": past 5 both ways inside the strip scrolls") << size << QPointF(6, -6) << false;
            QTest::newRow(at + ": 5 px each way: nothing yet") << size << QPointF(5, -5) << false;
            QTest::newRow(at + ": 5 px sideways then up") << size << QPointF(-5, -40) << true;
            QTest::newRow(at + ": a slanting pull out of the strip") << size << QPointF(0.6, -0.62) << true;
            QTest::newRow(at + ": a flat pull out of the strip") << size << QPointF(0.99, -0.3) * 2 << true;
        }
    }
    void takingASticker()
    {
        QFETCH(QSize, size);
        QFETCH(QPointF, move);
        QFETCH(bool, created);
        open(size);
        if (std::abs(move.x()) < 2 && std::abs(move.y()) < 1)
            move *= screen->barHeight();
        DisplayObject *cell = screen->cells()[2];
        const QPointF from = PhotoFixture::centreOf(cell);
        f->stage().pointerPress(from);
        // In steps, as a finger moves.
        for (int i = 1; i <= 4; ++i)
            f->stage().pointerMove(from + move * i / 4);
        QCOMPARE(screen->stickers().size(), created ? 1 : 0);
        if (!created) {
            f->stage().pointerRelease(from + move);
            f->advance(0);
            QVERIFY(cell->isVisible());
            return;
        }
        // The cell is hidden while its sticker is dragged and every other touch is off; the
        // sticker sits centred under the finger and the bin shows.
        QVERIFY(!cell->isVisible());
        QVERIFY(!f->stage().root()->mouseChildren());
        QVERIFY(screen->bin()->isVisible());
        const QPointF release(size.width() * 0.45, size.height() * 0.4);
        f->stage().pointerMove(release);
        DisplayObject *sticker = screen->stickers().first();
        QVERIFY(QLineF(PhotoFixture::centreOf(sticker), release).length() <= 1);
        QCOMPARE(sticker->property("frame").toInt(), 3);
        f->stage().pointerRelease(release);
        f->advance(0);
        QVERIFY(cell->isVisible());
        QVERIFY(f->stage().root()->mouseChildren());
        QVERIFY(!screen->bin()->isVisible());
        // Grown about the finger: no jump.
        QCOMPARE(screen->manager()->getDispObj(), sticker);
        QCOMPARE(screen->manager()->rules()._storedScale, StickerScreen::DROP_SCALE);
        QVERIFY2(QLineF(centreOfSticker(), release).length() <= 2,
                 qPrintable(QString("%1,%2").arg(centreOfSticker().x()).arg(centreOfSticker().y())));
        QCOMPARE(sticker->parentItem(), screen->stickerLayer());
        QCOMPARE(screen->history().size(), 1);
    }

    // A press on a cell and its release leave no listener behind, however many there are.
    void pressesLeaveNoListeners()
    {
        open();
        const char *up = SIGNAL(pointerUp(QPointF));
        const char *moved = SIGNAL(pointerMoved(QPointF));
        const int ups = receiversOf(f->stage(), up);
        const int moves = receiversOf(f->stage(), moved);
        for (int i = 0; i < 12; ++i) {
            const QPointF at = PhotoFixture::centreOf(screen->cells()[i % 4]);
            f->stage().click(at);
            f->drag(at, at + QPointF(40, 0)); // a scroll
        }
        pullSticker(1, QPointF(900, 400));
        f->stage().click(QPointF(300, 300));
        pullSticker(2, QPointF(600, 400));
        // The manager listens from its first sticker on; nothing else is added.
        QCOMPARE(receiversOf(f->stage(), up), ups + 1);
        QCOMPARE(receiversOf(f->stage(), moved), moves + 1);
    }

    // A sticker let go over the bar goes back into it; one let go on the shown bin is thrown
    // away; one let go elsewhere stays, whatever it passed over.
    void whereAStickerIsLetGo_data()
    {
        QTest::addColumn<bool>("fromTheBar");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("stays");
        for (const bool fromBar : {true, false}) {
            const QByteArray how = fromBar ? "new: " : "moved: ";
            QTest::newRow(how + "on the bin") << fromBar << "bin" << false;
            QTest::newRow(how + "over the bar") << fromBar << "bar" << false;
            QTest::newRow(how + "past the bin, on the photo") << fromBar << "past" << true;
        }
    }
    void whereAStickerIsLetGo()
    {
        QFETCH(bool, fromTheBar);
        QFETCH(QString, where);
        QFETCH(bool, stays);
        open();
        const QPointF bin = screen->bin()->pos();
        const QPointF bar(700, 1080 - screen->barHeight() / 2.0);
        const QPointF end = where == "bin" ? bin : where == "bar" ? bar : QPointF(900, 420);
        QPointer<DisplayObject> sticker;
        QTransform before;
        QList<QPointF> path;
        QPointF from;
        if (fromTheBar) {
            from = PhotoFixture::centreOf(screen->cells()[0]);
            path = {from + QPointF(0, -40), QPointF(500, 400)};
        } else {
            sticker = pullSticker(1, QPointF(700, 400));
            QVERIFY(sticker);
            before = fullTransform(sticker);
            from = centreOfSticker();
            path = {from + QPointF(-20, 0)};
        }
        if (where == "past")
            path << bin;
        f->stage().pointerPress(from);
        for (const QPointF &p : std::as_const(path))
            f->stage().pointerMove(p);
        f->stage().pointerMove(end);
        QVERIFY(screen->bin()->isVisible());
        // Over the bin: highlighted and a little bigger.
        QCOMPARE(screen->bin()->currentLabel(), where == "bin" ? QStringLiteral("over") : QStringLiteral("rest"));
        QCOMPARE(screen->bin()->scaleX() > f->stageFixture->stage().stageHeight() / 1080 * 1.01, where == "bin");
        if (fromTheBar)
            sticker = screen->stickers().first();
        f->stage().pointerRelease(end);
        f->advance(0);
        QVERIFY(!screen->bin()->isVisible());
        QCOMPARE(screen->bin()->currentLabel(), QStringLiteral("rest"));
        QCOMPARE(!sticker.isNull(), stays);
        QCOMPARE(screen->stickers().size(), stays ? 1 : 0);
        // A sticker thrown away after it was on the photo comes back with undo, where it was.
        if (!fromTheBar && !stays) {
            f->stage().click(PhotoFixture::centreOf(screen->undoButton()));
            f->advance(0);
            QCOMPARE(screen->stickers().size(), 1);
            QCOMPARE(fullTransform(screen->stickers().first()), before);
        }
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
        QVERIFY(!screen->bin()->isVisible()); // the bin waits for a move
        QCOMPARE(screen->manager()->getDispObj(), sticker);
    }

    // A sticker grown over the buttons stays below them: every button still does its job.
    void stickersNeverCoverTheButtons_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("800x480") << QSize(800, 480);
    }
    void stickersNeverCoverTheButtons()
    {
        QFETCH(QSize, size);
        open(size);
        Clip *home = button("HomeBtn");
        const QPointF homeAt = PhotoFixture::centreOf(home);
        DisplayObject *sticker = pullSticker(2, homeAt + QPointF(-size.width() * 0.08, size.height() * 0.12));
        QVERIFY(sticker);
        screen->manager()->setScale(100); // as large as it may grow
        screen->manager()->setPos(screen->manager()->rules()._storedX + homeAt.x() - centreOfSticker().x(),
                                  screen->manager()->rules()._storedY + homeAt.y() - centreOfSticker().y());
        QVERIFY(onScreen(sticker).contains(onScreen(home)));
        QVERIFY(onScreen(sticker).contains(PhotoFixture::centreOf(button("CameraInstrucBtn"))));
        const QTransform before = fullTransform(sticker);
        // The instructions open over it, and a press on home leaves the sticker where it was.
        f->stage().click(PhotoFixture::centreOf(button("CameraInstrucBtn")));
        QVERIFY(node<CameraInfoScreen>(screen, "CameraInfoScreen"));
        QCOMPARE(fullTransform(sticker), before);
        f->stage().click(homeAt);
        f->advance(0);
        QVERIFY(f->current<MenuScreen>());
    }

    // The handles: round art a fingertip across (never under 48 px), at full opacity, each
    // taking presses over its whole drawn square.
    void handlesAFingerCanUse_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("800x480") << QSize(800, 480);
    }
    void handlesAFingerCanUse()
    {
        QFETCH(QSize, size);
        open(size);
        QCOMPARE(screen->handleDiameter(), size.width() == 1920 ? StickerScreen::HANDLE_DESIGN_PX : StickerScreen::HANDLE_MIN_PX);
        DisplayObject *sticker = pullSticker(2, QPointF(size.width() * 0.4, size.height() * 0.45));
        QVERIFY(sticker);
        FreeTransformManager *manager = screen->manager();
        QCOMPARE(manager->handleDiameter(), screen->handleDiameter());
        DisplayObject *handle = manager->handler(FreeTransformManager::BottomRight);
        const QRectF area = onScreen(handle);
        QVERIFY2(area.width() >= 48 && area.height() >= 48, qPrintable(QString::number(area.width())));
        const QRectF art = onScreen(childOfType<Clip>(handle));
        QVERIFY2(art.width() >= 0.9 * area.width() && art.width() <= area.width() + 0.5 && art.height() <= area.height() + 0.5,
                 qPrintable(QString::number(art.width())));
        f->stage().pointerMove(QPointF(5, 5)); // the pointer leaves
        QCOMPARE(manager->handlerContainer()->opacity(), 1.0);
        // Grabbed near the edge of its square, dragged outwards: the sticker grows about its centre.
        const QPointF centre = centreOfSticker();
        const double scale = manager->rules()._storedScale;
        const QPointF grab = area.center() + QPointF(area.width(), area.height()) * 0.45;
        f->drag(grab, grab + (grab - centre) * 0.3);
        QVERIFY(manager->rules()._storedScale > scale * 1.1);
        QVERIFY(QLineF(centreOfSticker(), centre).length() < 1e-6);
        QCOMPARE(screen->history().size(), 2);
    }

    // Wheel and keys on a desktop: the wheel scales the active sticker about its centre,
    // Shift+wheel turns it, Delete removes it; nothing while its handles are away or the
    // options panel is up.
    void wheelAndDeleteKey()
    {
        open();
        DisplayObject *sticker = pullSticker(4, QPointF(800, 450));
        FreeTransformManager *manager = screen->manager();
        const QPointF centre = centreOfSticker();
        f->stage().wheelTurn(QPointF(10, 10), 2);
        QVERIFY(std::abs(manager->rules()._storedScale - StickerScreen::DROP_SCALE * 1.21) < 1e-9);
        f->stage().wheelTurn(QPointF(10, 10), 1, Qt::ShiftModifier);
        QVERIFY(std::abs(manager->rules()._storedRotation - FreeTransformRules::WHEEL_TURN_STEP) < 1e-9);
        QVERIFY(QLineF(centreOfSticker(), centre).length() < 1e-6);
        // Steps of one turn of the wheel are one change each.
        QCOMPARE(screen->history().size(), 3);
        f->stage().click(QPointF(300, 300)); // the photo: the handles go
        const QTransform kept = fullTransform(sticker);
        f->stage().wheelTurn(QPointF(10, 10), 3);
        f->stage().keyPress(Qt::Key_Delete);
        QCOMPARE(fullTransform(sticker), kept);
        QCOMPARE(screen->stickers().size(), 1);
        f->stage().click(centreOfSticker());
        f->stage().click(PhotoFixture::centreOf(button("CameraArrowBtn_forward")));
        f->stage().keyPress(Qt::Key_Delete);
        f->stage().wheelTurn(QPointF(10, 10), 3);
        QCOMPARE(screen->stickers().size(), 1);
        QCOMPARE(fullTransform(sticker), kept);
        f->stage().click(PhotoFixture::centreOf(optionButton("cancel_btn")));
        f->stage().click(centreOfSticker());
        f->stage().keyPress(Qt::Key_Delete);
        f->advance(0);
        QCOMPARE(screen->stickers().size(), 0);
    }

    // Two fingers anywhere over the photo turn and scale the active sticker, not only over it.
    void pinchAnywhereOverThePhoto()
    {
        QTest::createTouchDevice();
        open();
        pullSticker(3, QPointF(1200, 300));
        const QPointF centre = centreOfSticker();
        f->stage().pinchStep(QPointF(300, 700), 1.5, 0);
        f->stage().pinchStep(QPointF(300, 700), 1, 30);
        QVERIFY(std::abs(screen->manager()->rules()._storedScale - (StickerScreen::DROP_SCALE + 0.5)) < 1e-9);
        QVERIFY(std::abs(screen->manager()->rules()._storedRotation - qDegreesToRadians(30.0)) < 1e-9);
        QVERIFY(QLineF(centreOfSticker(), centre).length() < 1e-6);
        // A press on the photo still puts the handles away.
        f->stage().click(QPointF(300, 700));
        QVERIFY(!screen->manager()->handlerContainer()->isVisible());
    }

    // Undo steps back through add, move, turn, scale and delete, each to the exact transform;
    // with nothing left it is dimmed again.
    void undoRestoresEachStep()
    {
        open();
        FreeTransformManager *manager = screen->manager();
        QList<QList<QTransform>> states; // every sticker's transform after each step
        auto snapshot = [this] {
            QList<QTransform> now;
            for (DisplayObject *s : screen->stickers())
                now << fullTransform(s);
            std::sort(now.begin(), now.end(), [](const QTransform &a, const QTransform &b) { return a.dx() < b.dx(); });
            return now;
        };
        states << snapshot();
        pullSticker(2, QPointF(600, 400)); // add
        states << snapshot();
        pullSticker(5, QPointF(1200, 500)); // add a second
        states << snapshot();
        f->drag(centreOfSticker(), centreOfSticker() + QPointF(-90, 60)); // move
        states << snapshot();
        const QPointF corner = PhotoFixture::centreOf(manager->handler(FreeTransformManager::TopRight));
        f->drag(corner, corner + QPointF(60, 40)); // turn (and scale) by a handle
        states << snapshot();
        f->stage().wheelTurn(QPointF(5, 5), -2); // scale
        states << snapshot();
        f->stage().click(QPointF(600, 400)); // the first sticker
        f->stage().wheelTurn(QPointF(5, 5), 3, Qt::ShiftModifier); // turn
        states << snapshot();
        f->stage().keyPress(Qt::Key_Delete); // delete
        f->advance(0);
        states << snapshot();
        QCOMPARE(screen->history().size(), states.size() - 1);
        for (int i = 1; i < states.size(); ++i)
            QVERIFY2(states[i] != states[i - 1], qPrintable(QString::number(i)));
        QCOMPARE(screen->undoButton()->opacity(), 1.0);
        for (int i = states.size() - 2; i >= 0; --i) {
            f->stage().click(PhotoFixture::centreOf(screen->undoButton()));
            f->advance(0);
            QCOMPARE(snapshot(), states[i]);
        }
        QVERIFY(!screen->history().canUndo());
        QCOMPARE(screen->undoButton()->opacity(), StickerScreen::UNDO_DIMMED);
        // A sticker brought back by undo can be edited again.
        pullSticker(3, QPointF(700, 300));
        f->stage().keyPress(Qt::Key_Delete);
        f->advance(0);
        f->stage().click(PhotoFixture::centreOf(screen->undoButton()));
        QCOMPARE(screen->stickers().size(), 1);
        const QPointF back = PhotoFixture::centreOf(screen->stickers().first());
        f->drag(back, back + QPointF(50, 0));
        QCOMPARE(screen->manager()->getDispObj(), screen->stickers().first());
        QVERIFY(std::abs(centreOfSticker().x() - back.x() - 50) < 1);
    }

    // Stickers of one kind share one picture, drawn at the density the largest allowed scale
    // needs; each kind's limits keep it between two handles and half the screen's height.
    void oneImagePerKind_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("800x480") << QSize(800, 480);
    }
    void oneImagePerKind()
    {
        QFETCH(QSize, size);
        open(size);
        DisplayObject *a = pullSticker(2, QPointF(size.width() * 0.3, size.height() * 0.3));
        DisplayObject *b = pullSticker(2, QPointF(size.width() * 0.6, size.height() * 0.3));
        DisplayObject *c = pullSticker(6, QPointF(size.width() * 0.5, size.height() * 0.5));
        const QImage ia = childOfType<Bitmap>(a)->image();
        const QImage ib = childOfType<Bitmap>(b)->image();
        QCOMPARE(ia.constBits(), ib.constBits());
        QVERIFY(childOfType<Bitmap>(c)->image().constBits() != ia.constBits());
        QCOMPARE(screen->images().drawnKinds(), 2);
        const TransformConfig limits = screen->images().limits(2);
        const QSizeF base = screen->images().baseSize(2);
        const double longer = std::max(base.width(), base.height());
        QVERIFY(std::abs(*limits.maxScale * longer - size.height() * StickerImages::MAX_SIDE) < 1e-6);
        QVERIFY(*limits.minScale * longer >= 2 * screen->handleDiameter() - 1e-6);
        QVERIFY(std::ceil(base.width() * *limits.maxScale) == ia.width() || std::abs(base.width() * *limits.maxScale - ia.width()) <= 1);
        // The sticker's base size is its frame's size on this screen.
        QVERIFY(std::abs(a->width() * 1 - base.width() * StickerScreen::DROP_SCALE) < StickerScreen::DROP_SCALE + 1e-6);
        // The wheel stops at the limit.
        f->stage().click(centreOfSticker());
        f->stage().wheelTurn(QPointF(1, 1), 60);
        QCOMPARE(screen->manager()->rules()._storedScale, *screen->images().limits(6).maxScale);
    }

    void limitsOfASticker_data()
    {
        QTest::addColumn<QSizeF>("base");
        QTest::addColumn<double>("screenHeight");
        QTest::addColumn<double>("minScale");
        QTest::addColumn<double>("maxScale");
        QTest::newRow("1080: 200 x 150") << QSizeF(200, 150) << 1080.0 << 0.48 << 2.7;
        QTest::newRow("480: 89 x 67") << QSizeF(89, 67) << 480.0 << 96 / 89.0 << 240 / 89.0;
        QTest::newRow("tall: 60 x 120") << QSizeF(60, 120) << 1080.0 << 0.8 << 4.5;
        // A kind too large or too small for its screen still drops at 1.5.
        QTest::newRow("huge") << QSizeF(800, 500) << 480.0 << 0.12 << 1.5;
        QTest::newRow("tiny") << QSizeF(30, 20) << 480.0 << 1.5 << 8.0;
    }
    void limitsOfASticker()
    {
        QFETCH(QSizeF, base);
        QFETCH(double, screenHeight);
        QFETCH(double, minScale);
        QFETCH(double, maxScale);
        const TransformConfig limits = StickerImages::limits(base, screenHeight, 48, StickerScreen::DROP_SCALE);
        QVERIFY2(std::abs(*limits.minScale - minScale) < 1e-9, qPrintable(QString::number(*limits.minScale)));
        QVERIFY2(std::abs(*limits.maxScale - maxScale) < 1e-9, qPrintable(QString::number(*limits.maxScale)));
    }

    // The final picture: photo, stickers and logo, nothing of the bar, buttons, handles or bin.
    void flattening()
    {
        open();
        DisplayObject *sticker = pullSticker(6, QPointF(900, 400)); // the bow tie
        QVERIFY(sticker);
        f->stage().click(PhotoFixture::centreOf(sticker)); // handles showing
        QVERIFY(screen->manager()->handlerContainer()->isVisible());
        const QRectF stickerArea = sticker->mapRectToScene(sticker->bounds());
        f->stage().click(PhotoFixture::centreOf(node<Clip>(screen, "CameraArrowBtn_forward")));
        const QImage picture = StickerScreen::final_bmd;
        QCOMPARE(picture.size(), QSize(1920, 1080));
        QVERIFY(!picture.hasAlphaChannel());
        // The bar's strip and cells, the buttons and the bin are not in it: the photo shows there.
        for (QPointF p : {QPointF(960, 1070), QPointF(60, 1000), QPointF(1820, 540), QPointF(100, 540),
                          QPointF(1800, 100), QPointF(1650, 100), screen->undoButton()->pos()})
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
            // Named by the local date and time of the save.
            QVERIFY2(QRegularExpression("^Bramble a Fidget \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.jpg$").match(files.first()).hasMatch(),
                     qPrintable(files.first()));
        }
        QVERIFY(screen->childIndex(screen->child<Clip>("HomeBtn")) > screen->childIndex(message));
        // Closing the dialog brings the options back; a second save is a second file.
        f->stage().click(PhotoFixture::centreOf(message->window()->button("confirm_btn")));
        f->advance(0);
        QVERIFY(screen->options());
        if (writable) {
            f->stage().click(PhotoFixture::centreOf(optionButton("save_btn")));
            f->advance(100);
            const QStringList both = QDir(f->albumDir()).entryList(QDir::Files, QDir::Name);
            QCOMPARE(both.size(), 2);
            QCOMPARE(both.first(), files.first()); // the later one sorts after it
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
