#include "common/StageFixture.h"
#include "platform/display/RectShape.h"
#include "platform/io/Ticker.h"
#include "ui/RectSpirte.h"
#include "ui/ScrollController.h"
#include "ui/ScrollControllerH.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

constexpr qint64 FRAME = 42; // 24 frames per second, as the scrolling screens run
constexpr double AREA = 500; // the scrolling area's length along the axis
constexpr int TILES = 20;    // 100 units each: the content is 2000 long, so it ends at 1500

// A screen with a list of tiles scrolled inside an area at (100, 100): the container is an
// invisible rectangle on the area, below the content, so the tiles take their own taps.
struct ScrollScene
{
    StageFixture fixture;
    Qt::Orientation axis;
    std::unique_ptr<KineticScroller> scroller;
    DisplayObject *screen = new DisplayObject;
    DisplayObject *content = new DisplayObject;
    RectSpirte *container;
    QStringList clicked;

    ScrollScene(Qt::Orientation axis, int tiles = TILES) : fixture({3000, 3000}), axis(axis)
    {
        Ticker::instance().setFrameRate(24);
        fixture.stage().addChild(screen);
        content->setName("content");
        content->setPos(100, 100);
        for (int i = 0; i < tiles; ++i) {
            auto *tile = new DisplayObject;
            tile->setName(QString("tile%1").arg(i));
            tile->addChild(new RectShape(QRectF(QPointF(), size(100, 400)), i % 2 ? Qt::red : Qt::blue));
            tile->setPos(point(i * 100, 0));
            QObject::connect(tile, &DisplayObject::clicked, tile, [this, tile] { clicked << tile->name(); });
            content->addChild(tile);
        }
        screen->addChild(content);
        container = new RectSpirte(QRectF(QPointF(100, 100), size(AREA, 400)));
        screen->addChildAt(container, 0);
        if (axis == Qt::Vertical)
            scroller = std::make_unique<ScrollController>();
        else
            scroller = std::make_unique<ScrollControllerH>();
        scroller->addScrollControll(content, container, &fixture.stage());
        frames(2); // the clock runs before the first touch
    }

    // A point or size given along and across the axis.
    QPointF point(double along, double across) const
    {
        return axis == Qt::Vertical ? QPointF(across, along) : QPointF(along, across);
    }
    QSizeF size(double along, double across) const
    {
        return axis == Qt::Vertical ? QSizeF(across, along) : QSizeF(along, across);
    }
    // A screen point in the area, `along` pixels from its start.
    QPointF inArea(double along, double across = 200) const { return point(100 + along, 100 + across); }

    void frames(int n) { fixture.advance(FRAME * n); }
    double position() const { return scroller->scrollPosition(); }

    void press(double along) { fixture.stage().pointerPress(inArea(along)); }
    void move(double along, double across = 200) { fixture.stage().pointerMove(inArea(along, across)); }
    void release(double along) { fixture.stage().pointerRelease(inArea(along)); }

    // A finger drag from `from` in steps of `step` pixels, one step a frame; then held still for
    // `hold` frames and lifted.
    void drag(double from, double step, int steps, int hold = 0)
    {
        press(from);
        double at = from;
        for (int i = 0; i < steps; ++i) {
            at += step;
            move(at);
            frames(1);
        }
        frames(hold);
        release(at);
    }

    // Frames until the content rests (no frame listener), recording every position.
    QList<double> settle(int maxFrames = 400)
    {
        QList<double> seen;
        for (int i = 0; i < maxFrames && scroller->listensToFrames(); ++i) {
            frames(1);
            seen << position();
        }
        return seen;
    }
};

using Axis = Qt::Orientation;

void addAxisRows(const char *name, std::function<void(QTestData &)> more = {})
{
    for (Axis axis : {Qt::Vertical, Qt::Horizontal}) {
        QTestData &row = QTest::newRow(qPrintable(QString("%1, %2").arg(name, axis == Qt::Vertical ? "vertical" : "horizontal")));
        row << axis;
        if (more)
            more(row);
    }
}

} // namespace

class TestScrollController : public QObject
{
    Q_OBJECT

private slots:
    void attachShowsTheStartThroughAWindow_data()
    {
        QTest::addColumn<Axis>("axis");
        addAxisRows("attach");
    }

    void attachShowsTheStartThroughAWindow()
    {
        QFETCH(Axis, axis);
        ScrollScene scene(axis);
        QCOMPARE(scene.position(), 0.0);
        QVERIFY(scene.content->clipScrolls());
        QCOMPARE(scene.content->clipRect(), QRectF(QPointF(), scene.size(AREA, 400)));
        // Only what lies inside the area can be touched.
        QCOMPARE(scene.fixture.stage().targetAt(scene.inArea(50))->name(), QString("tile0"));
        QVERIFY(!scene.fixture.stage().targetAt(scene.inArea(AREA + 50)));
        // At rest only the press listener is left.
        QVERIFY(!scene.scroller->listensToFrames());
        QVERIFY(!scene.scroller->listensToFinger());
    }

    // Taps and drags along and across the axis, and presses outside the area.
    void validClick_data()
    {
        QTest::addColumn<Axis>("axis");
        QTest::addColumn<QPointF>("pressAt"); // along, across (from the area's corner)
        QTest::addColumn<QPointF>("moveBy");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("valid");
        auto rows = [](const char *name, QPointF at, QPointF by, bool before, bool valid) {
            addAxisRows(name, [=](QTestData &row) { row << at << by << before << valid; });
        };
        rows("tap", {50, 200}, {0, 0}, false, true);
        rows("5 px along is a tap", {50, 200}, {5, 0}, false, true);
        rows("6 px along is a drag", {50, 200}, {6, 0}, false, false);
        rows("6 px back along is a drag", {50, 200}, {-6, 0}, false, false);
        rows("across the axis is a tap", {50, 200}, {0, 60}, false, true);
        rows("outside leaves it as it was (set)", {50, 450}, {30, 0}, true, true);
        rows("outside leaves it as it was (clear)", {50, 450}, {0, 0}, false, false);
    }

    void validClick()
    {
        QFETCH(Axis, axis);
        QFETCH(QPointF, pressAt);
        QFETCH(QPointF, moveBy);
        QFETCH(bool, before);
        QFETCH(bool, valid);
        ScrollScene scene(axis);
        // The flag as the last touch left it.
        scene.press(50);
        if (!before)
            scene.move(80);
        scene.release(before ? 50 : 80);
        scene.settle();
        QCOMPARE(scene.scroller->valid_click(), before);

        scene.fixture.stage().pointerPress(scene.inArea(pressAt.x(), pressAt.y()));
        scene.frames(1);
        scene.fixture.stage().pointerMove(scene.inArea(pressAt.x() + moveBy.x(), pressAt.y() + moveBy.y()));
        scene.frames(1);
        QCOMPARE(scene.scroller->valid_click(), valid);
        scene.fixture.stage().pointerRelease(scene.inArea(pressAt.x() + moveBy.x(), pressAt.y() + moveBy.y()));
        QCOMPARE(scene.scroller->valid_click(), valid);
    }

    // A fling glides on; a tap on the gliding content stops it where it is, and the same tap
    // still counts as a tap on the tile under the finger.
    void tapStopsAGlide_data()
    {
        QTest::addColumn<Axis>("axis");
        QTest::addColumn<int>("heldFrames"); // frames between the tap's press and release
        addAxisRows("quick tap", [](QTestData &row) { row << 0; });
        addAxisRows("tap held a frame", [](QTestData &row) { row << 1; });
    }

    void tapStopsAGlide()
    {
        QFETCH(Axis, axis);
        QFETCH(int, heldFrames);
        ScrollScene scene(axis);
        scene.drag(400, -60, 4);
        scene.frames(3);
        const double gliding = scene.position();
        QVERIFY(scene.scroller->speed() > 0);
        scene.frames(1);
        QVERIFY(scene.position() > gliding);

        scene.clicked.clear();
        scene.press(250);
        scene.frames(heldFrames);
        const double stoppedAt = scene.position();
        scene.release(250);
        QVERIFY(scene.scroller->valid_click());
        QCOMPARE(scene.clicked.size(), 1);
        // The tile under the finger is the one at the stopped position.
        QCOMPARE(scene.clicked.first(), QString("tile%1").arg(int((stoppedAt + 250) / 100)));
        scene.settle();
        QCOMPARE(scene.position(), stoppedAt);
        QCOMPARE(scene.scroller->speed(), 0.0);
        QVERIFY(!scene.scroller->listensToFrames());
    }

    // Past an end the content follows the finger by half; released, it comes back and stops
    // exactly at the end without swinging through it. Content shorter than the area is always
    // past an end and comes back to its start. The end is the content's far edge measured from
    // its origin: a hidden first tile (a list's title bar that a fixed header stands in for)
    // leaves a gap at the start but does not shorten the range.
    void overscrollSpringsBack_data()
    {
        QTest::addColumn<Axis>("axis");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("toEndSteps");  // steps of 100 px up first, each landing in range
        QTest::addColumn<double>("beyond");   // then 4 px past the end, then this much more in 2 steps
        QTest::addColumn<double>("overscrolled");
        QTest::addColumn<double>("bound");
        QTest::addColumn<bool>("firstHidden");
        addAxisRows("past the start", [](QTestData &row) { row << TILES << 0 << -200.0 << -104.0 << 0.0 << false; });
        addAxisRows("past the end", [](QTestData &row) { row << TILES << 15 << 200.0 << 1604.0 << 1500.0 << false; });
        addAxisRows("past the end, first tile hidden", [](QTestData &row) { row << TILES << 15 << 200.0 << 1604.0 << 1500.0 << true; });
        addAxisRows("short content", [](QTestData &row) { row << 3 << 0 << 200.0 << 104.0 << 0.0 << false; });
    }

    void overscrollSpringsBack()
    {
        QFETCH(Axis, axis);
        QFETCH(int, tiles);
        QFETCH(int, toEndSteps);
        QFETCH(double, beyond);
        QFETCH(double, overscrolled);
        QFETCH(double, bound);
        QFETCH(bool, firstHidden);
        ScrollScene scene(axis, tiles);
        if (firstHidden)
            scene.content->childByName("tile0")->setVisible(false);
        QSignalSpy moved(scene.scroller.get(), &KineticScroller::scrollPositionChange);
        // The finger runs a long way: the area is the whole stage here.
        scene.container->draw(QRectF(0, 0, 3000, 3000));
        scene.press(2000);
        double at = 2000;
        for (int i = 0; i < toEndSteps; ++i) {
            at -= 100;
            scene.move(at);
            scene.frames(1);
        }
        QCOMPARE(scene.position(), 100.0 * toEndSteps);
        // The step that leaves the range is taken in full, every later one by half.
        at -= beyond > 0 ? 4 : -4;
        scene.move(at);
        scene.frames(1);
        for (int i = 0; i < 2; ++i) {
            at -= beyond / 2;
            scene.move(at);
            scene.frames(1);
        }
        QCOMPARE(scene.position(), overscrolled);
        QVERIFY(moved.count() > 0);
        scene.frames(6); // held still: no fling
        scene.release(at);
        const QList<double> back = scene.settle();
        QVERIFY(!back.isEmpty());
        for (double p : back)
            QVERIFY2(overscrolled < bound ? p <= bound : p >= bound, qPrintable(QString::number(p)));
        QCOMPARE(scene.position(), bound);
        QVERIFY(!scene.scroller->listensToFrames());
    }

    // However fast the finger, the content moves at most 4 units per millisecond, and its
    // glide after the release starts from that speed.
    void flingIsCapped_data()
    {
        QTest::addColumn<Axis>("axis");
        addAxisRows("fling");
    }

    void flingIsCapped()
    {
        QFETCH(Axis, axis);
        ScrollScene scene(axis);
        scene.container->draw(QRectF(0, 0, 3000, 3000));
        scene.press(1000);
        scene.move(100);
        scene.frames(1);
        QCOMPARE(scene.position(), KineticScroller::MAX_SPEED * FRAME);
        scene.release(100);
        double last = scene.position();
        for (int i = 0; i < 10; ++i) {
            scene.frames(1);
            QVERIFY(scene.position() - last <= KineticScroller::MAX_SPEED * FRAME);
            QVERIFY(std::abs(scene.scroller->speed()) <= KineticScroller::MAX_SPEED);
            last = scene.position();
        }
        scene.settle();
        QVERIFY(scene.position() > KineticScroller::MAX_SPEED * FRAME);
        QVERIFY(scene.position() <= 1500);
    }

    // A drag that leaves the area ends there, as a release: the finger no longer moves it.
    void leavingTheAreaReleases_data()
    {
        QTest::addColumn<Axis>("axis");
        addAxisRows("leave");
    }

    void leavingTheAreaReleases()
    {
        QFETCH(Axis, axis);
        ScrollScene scene(axis);
        scene.press(300);
        scene.move(290);
        scene.frames(1);
        scene.move(200, 450); // across and out
        QVERIFY(!scene.scroller->listensToFinger());
        scene.settle();
        const double rest = scene.position();
        scene.move(0);
        scene.frames(5);
        QCOMPARE(scene.position(), rest);
    }

    void reattachStartsAtTheStart_data()
    {
        QTest::addColumn<Axis>("axis");
        addAxisRows("reattach");
    }

    void reattachStartsAtTheStart()
    {
        QFETCH(Axis, axis);
        ScrollScene scene(axis);
        scene.drag(400, -50, 4, 3);
        scene.settle();
        QVERIFY(scene.position() > 0);
        scene.scroller->removeScrollControll();
        QVERIFY(!scene.content->hasClipRect());
        QCOMPARE(scene.scroller->scrollPosition(), 0.0);
        // Detached, a drag changes nothing.
        scene.drag(400, -50, 4);
        QVERIFY(!scene.content->hasClipRect());
        QVERIFY(!scene.scroller->listensToFrames());
        scene.scroller->addScrollControll(scene.content, scene.container, &scene.fixture.stage());
        QCOMPARE(scene.position(), 0.0);
    }

    // The sticker bar takes the gesture over: the momentum so far is dropped, the finger still
    // moves the bar until it lifts, and there is no glide after.
    void stopScrollingDropsTheMomentum()
    {
        ScrollScene scene(Qt::Horizontal);
        auto *bar = static_cast<ScrollControllerH *>(scene.scroller.get());
        scene.press(400);
        scene.move(340);
        scene.frames(1);
        scene.move(280);
        scene.frames(1);
        bar->stop_scrolling();
        scene.frames(3);
        QCOMPARE(scene.position(), 120.0);
        scene.move(260);
        scene.frames(1);
        QCOMPARE(scene.position(), 140.0);
        // The sticker goes up: the bar's momentum is dropped again and it stays.
        bar->stop_scrolling();
        scene.move(260, 120);
        scene.frames(1);
        scene.release(260);
        scene.settle();
        QCOMPARE(scene.position(), 140.0);
        QVERIFY(!scene.scroller->listensToFrames());
    }
};

QTEST_MAIN(TestScrollController)
#include "tst_ScrollController.moc"
