/*
 * Runs tweens on a hand-driven clock and checks the properties they leave on display objects. Each
 * test starts a tween, moves the ticker on by some milliseconds and reads the node at once, so
 * nothing waits for real time. The ticker and the running tweens are shared by the whole process,
 * so both are cleared before each test and each data row. Tween times are given in seconds, ticker
 * steps in milliseconds.
 */
#include "platform/display/DisplayObject.h"
#include "platform/io/Ticker.h"
#include "platform/display/Tween.h"

#include <QtTest>

class TestTween : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Ticker::instance().setManual();
        Ticker::instance().reset();
        Ticker::instance().setFrameRate(50);
        Tween::killAll();
    }

    void reachesEndValuesAndCompletesOnce()
    {
        DisplayObject node;
        int completed = 0;
        // The delay of 0.2 s and the run of 0.5 s make 700 ms, covered by the steps 200, 250 and
        // 250. The one "scale" entry drives both scaleX and scaleY, and "alpha" drives the
        // opacity.
        Tween::to(&node, 0.5, {{"x", 100}, {"scale", 2}, {"alpha", 0.5}},
                  TweenVars().after(0.2).then([&] { ++completed; }));
        Ticker::instance().advance(200);
        QCOMPARE(node.x(), 0.0); // still waiting for its delay
        Ticker::instance().advance(250);
        QVERIFY(node.x() > 50 && node.x() < 100); // eases out: past the middle at half time
        Ticker::instance().advance(250);
        QCOMPARE(node.x(), 100.0);
        QCOMPARE(node.scaleX(), 2.0);
        QCOMPARE(node.scaleY(), 2.0);
        QCOMPARE(node.opacity(), 0.5);
        Ticker::instance().advance(1000);
        QCOMPARE(completed, 1);
        QVERIFY(!Tween::isTweening(&node));
    }

    void startValuesAreTakenAfterTheDelay()
    {
        DisplayObject node;
        // The end is absolute: moving y to 50 during the delay still leaves it at 10, not at 60.
        Tween::to(&node, 0.1, {{"y", 10}}, TweenVars().after(1));
        node.setY(50);
        Ticker::instance().advance(2000);
        QCOMPARE(node.y(), 10.0);
    }

    void killStopsWhereItIs()
    {
        DisplayObject a, b;
        int completed = 0;
        Tween::to(&a, 1, {{"x", 100}}, TweenVars().then([&] { ++completed; }));
        Tween::to(&b, 1, {{"x", 100}});
        Ticker::instance().advance(500);
        const double where = a.x();
        // Only a's tween goes, without its callback; b has 1500 ms behind it at the end and
        // arrives.
        Tween::killTweensOf(&a);
        Ticker::instance().advance(1000);
        QCOMPARE(a.x(), where);
        QCOMPARE(b.x(), 100.0);
        QCOMPARE(completed, 0);
    }

    void finishJumpsToTheEnd()
    {
        DisplayObject a, b;
        int completed = 0;
        auto tween = Tween::to(&a, 5, {{"x", 100}}, TweenVars().after(3).then([&] { ++completed; }));
        // Skips the delay as well as the run, and calls the callback before it returns.
        tween->finish();
        QCOMPARE(a.x(), 100.0);
        QCOMPARE(completed, 1);
        Tween::to(&b, 5, {{"y", 40}}, TweenVars().then([&] { ++completed; }));
        Tween::killAll(true);
        QCOMPARE(b.y(), 40.0);
        QCOMPARE(completed, 2);
        Ticker::instance().advance(10000);
        QCOMPARE(completed, 2);
    }

    void tweenDiesWithTarget()
    {
        auto *node = new DisplayObject;
        Tween::to(node, 1, {{"x", 100}});
        delete node;
        Ticker::instance().advance(2000); // no crash
        QCOMPARE(Tween::activeCount(), 0);
    }

    void shortRotation_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("end");
        // The turn is cut to half a circle at most and added to the start, and the sum is not
        // brought back into 0 to 360: 350 to 10 is -340, which becomes +20 and ends at 370.
        QTest::newRow("350 to 10 goes forward") << 350.0 << 10.0 << 370.0;
        QTest::newRow("10 to 350 goes back") << 10.0 << 350.0 << -10.0;
        QTest::newRow("0 to 180 stays") << 0.0 << 180.0 << 180.0;
        QTest::newRow("0 to 720 stays put") << 0.0 << 720.0 << 0.0;
        QTest::newRow("-170 to 170") << -170.0 << 170.0 << -190.0;
    }

    void shortRotation()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, end);
        DisplayObject node;
        node.setRotation(from);
        Tween::to(&node, 1, {{"rotation", to}}, TweenVars().shortest());
        Ticker::instance().advance(1000);
        QCOMPARE(node.rotation(), end);
    }
};

QTEST_MAIN(TestTween)
#include "tst_tween.moc"
