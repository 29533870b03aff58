#include "core/DisplayValues.h"
#include "common/StageFixture.h"
#include "platform/display/RectShape.h"
#include "platform/io/Ticker.h"
#include "platform/display/Tween.h"
#include "ui/SwipeCircle.h"
#include "ui/Swiper.h"

#include <QtTest>

namespace {

constexpr double PAGE_W = 800;
const QPointF RIGHT_HALF(1200, 700); // on the shown page, right of the middle (960)
const QPointF LEFT_HALF(700, 700);

// An instruction screen: numbered pages 800 x 500, drawn across their origin and down from it.
struct SwiperScene
{
    StageFixture fixture;
    DisplayObject *screen = new DisplayObject;
    Swiper *swiper;

    explicit SwiperScene(int pages, double scaleFactor = 1)
    {
        DisplayValues::scaleFactor = scaleFactor;
        swiper = new Swiper;
        DisplayValues::stageWidth = 1920;
        DisplayValues::stageHeight = 1080;
        Ticker::instance().setFrameRate(24);
        fixture.stage().addChild(screen);
        QList<DisplayObject *> list;
        for (int i = 0; i < pages; ++i) {
            auto *page = new DisplayObject;
            page->setName(QString("page%1").arg(i));
            page->addChild(new RectShape(QRectF(-PAGE_W / 2, 0, PAGE_W, 500), QColor::fromHsv(i * 60, 200, 230)));
            list << page;
        }
        swiper->create_text(list);
        swiper->setY(DisplayValues::stageHeight / 2);
        screen->addChild(swiper);
    }
    ~SwiperScene()
    {
        swiper->cleanup();
        DisplayValues::scaleFactor = 1;
    }

    void tap(QPointF at) { fixture.stage().click(at); }
    void finishSlide() { fixture.advance(600); }

    QList<int> visiblePages() const
    {
        QList<int> out;
        for (int i = 0; i < swiper->pages().size(); ++i) {
            if (swiper->pages()[i]->isVisible())
                out << i;
        }
        return out;
    }
    QList<int> fullDots() const
    {
        QList<int> out;
        for (int i = 0; i < swiper->dots().size(); ++i) {
            if (swiper->dots()[i]->isFull())
                out << i;
        }
        return out;
    }
    // At rest: the one shown page in the middle taking input, the others hidden without it,
    // and only its dot full.
    void verifyAtRest(int page) const
    {
        QCOMPARE(swiper->current_num(), page);
        QCOMPARE(visiblePages(), QList<int>{page});
        QCOMPARE(swiper->pages()[page]->x(), 960.0);
        for (int i = 0; i < swiper->pages().size(); ++i)
            QCOMPARE(swiper->pages()[i]->mouseEnabled(), i == page);
        QCOMPARE(fullDots(), QList<int>{page});
        QVERIFY(!swiper->isSliding());
    }
};

} // namespace

class TestSwiper : public QObject
{
    Q_OBJECT

private slots:
    // Taps on the right half go on, on the left half back; both wrap around.
    void tapsTurnThePages_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("taps"); // R or L
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("five pages, right five times") << 5 << "RRRRR" << QList<int>{1, 2, 3, 4, 0};
        QTest::newRow("left on the first page") << 5 << "L" << QList<int>{4};
        QTest::newRow("back and forth") << 3 << "RLLR" << QList<int>{1, 0, 2, 0};
        QTest::newRow("a single page") << 1 << "RL" << QList<int>{0, 0};
    }

    void tapsTurnThePages()
    {
        QFETCH(int, pages);
        QFETCH(QString, taps);
        QFETCH(QList<int>, shown);
        SwiperScene scene(pages);
        scene.verifyAtRest(0);
        for (int i = 0; i < taps.size(); ++i) {
            scene.tap(taps[i] == 'R' ? RIGHT_HALF : LEFT_HALF);
            scene.finishSlide();
            scene.verifyAtRest(shown[i]);
        }
    }

    // The new page comes in from the side of the tap's direction and the old one leaves by the
    // other, both on a quadratic ease-out; the one that starts or ends off the far side of the
    // screen covers more ground in the same time.
    void slidesFromTheSide_data()
    {
        QTest::addColumn<QPointF>("tapAt");
        QTest::addColumn<int>("incoming");
        QTest::addColumn<double>("inFrom");
        QTest::addColumn<double>("outTo");
        QTest::newRow("next") << RIGHT_HALF << 1 << 1920 + PAGE_W / 2 << -1920 - PAGE_W / 2;
        QTest::newRow("previous, wrapping") << LEFT_HALF << 3 << -1920 - PAGE_W / 2 << 1920 + PAGE_W / 2;
    }

    void slidesFromTheSide()
    {
        QFETCH(QPointF, tapAt);
        QFETCH(int, incoming);
        QFETCH(double, inFrom);
        QFETCH(double, outTo);
        SwiperScene scene(4);
        DisplayObject *in = scene.swiper->pages()[incoming];
        DisplayObject *out = scene.swiper->pages()[0];
        scene.tap(tapAt);
        QCOMPARE(in->x(), inFrom);
        QCOMPARE(scene.visiblePages().size(), 2);
        QCOMPARE(scene.fullDots(), QList<int>{incoming});
        // Half-way through the time an ease-out has covered clearly more than half the way
        // (three quarters for a quadratic one; frames fall every 42 ms).
        scene.fixture.advance(252);
        const double covered = (in->x() - inFrom) / (960 - inFrom);
        QVERIFY2(covered > 0.6 && covered < 0.85, qPrintable(QString::number(covered)));
        // Both pages move on the same curve at once, each over its own distance.
        QVERIFY(std::abs((out->x() - 960) / (outTo - 960) - covered) < 0.01);
        scene.finishSlide();
        QCOMPARE(out->x(), outTo);
        QVERIFY(!out->isVisible());
        scene.verifyAtRest(incoming);
    }

    // A tap during a slide finishes it at once; the next slide starts from the final places.
    void quickSecondTapLeavesNoPageHalfWay()
    {
        SwiperScene scene(5);
        scene.tap(RIGHT_HALF);
        scene.fixture.advance(126);
        DisplayObject *first = scene.swiper->pages()[0];
        DisplayObject *second = scene.swiper->pages()[1];
        QVERIFY(second->x() > 960);
        // The tap lands on the incoming page, wherever it has got to.
        scene.tap(QPointF(second->x() + 50, 700));
        QVERIFY(!first->isVisible());
        QCOMPARE(first->x(), -1920 - PAGE_W / 2);
        QCOMPARE(second->x(), 960.0);
        QCOMPARE(scene.swiper->current_num(), 2);
        QCOMPARE(scene.fullDots(), QList<int>{2});
        scene.finishSlide();
        scene.verifyAtRest(2);
        for (DisplayObject *page : scene.swiper->pages()) {
            const double x = page->x();
            QVERIFY(x == 960 || x == 0 || std::abs(x) == 1920 + PAGE_W / 2);
        }
    }

    // Dots: radius and gap scale with the screen, cut to whole pixels but never below the
    // minimum a child can see, in a centred row under the tallest page.
    void dotsSitUnderThePages_data()
    {
        QTest::addColumn<double>("scaleFactor");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pad");
        QTest::newRow("design size") << 1.0 << 7 << 12;
        QTest::newRow("larger than design") << 1.1111 << 7 << 13;
        QTest::newRow("1024 x 768") << 0.5333 << Swiper::MIN_SIZE << Swiper::MIN_PAD;
        QTest::newRow("800 x 480") << 0.4167 << Swiper::MIN_SIZE << Swiper::MIN_PAD;
    }

    void dotsSitUnderThePages()
    {
        QFETCH(double, scaleFactor);
        QFETCH(int, size);
        QFETCH(int, pad);
        SwiperScene scene(4, scaleFactor);
        QCOMPARE(scene.swiper->SIZE(), size);
        QCOMPARE(scene.swiper->PAD(), pad);
        QCOMPARE(scene.swiper->max_height(), 500.0);
        const int total = (size + pad) * 4 - pad;
        for (int i = 0; i < 4; ++i) {
            SwipeCircle *dot = scene.swiper->dots()[i];
            QCOMPARE(dot->radius(), double(size));
            QCOMPARE(dot->pos(), QPointF((size + pad) * i + 960 - total / 2, 500 + size + pad));
        }
        // A tap on a dot turns the page too.
        scene.tap(scene.swiper->dots()[3]->scenePos());
        scene.finishSlide();
        scene.verifyAtRest(1);
    }

    void cleanupStopsTheSwiper()
    {
        SwiperScene scene(3);
        scene.tap(RIGHT_HALF);
        scene.swiper->cleanup();
        QVERIFY(!scene.swiper->isSliding());
        scene.tap(RIGHT_HALF);
        QCOMPARE(scene.swiper->current_num(), 1);
    }
};

QTEST_MAIN(TestSwiper)
#include "tst_Swiper.moc"
