/*
 * Checks how BarPull tells a finger that scrolls a bar sideways from one that pulls a cell out of
 * it. Each row gives moves as offsets from the press, and the state after the last of them is
 * compared. A release has to bring the object back to Idle, where further moves have no effect.
 */
#include "screens/photo/BarPull.h"

#include <QtTest>

// A press on a cell at (500, 1000) in a bar whose strip starts at y = 900, then moves.
class TestBarPull : public QObject
{
    Q_OBJECT
private slots:
    void pulls_data()
    {
        QTest::addColumn<QList<QPointF>>("moves"); // from the press point
        QTest::addColumn<int>("state");
        const int scrolls = BarPull::Scrolling, takes = BarPull::Taken, watches = BarPull::Watching;
        QTest::newRow("6 px up") << QList<QPointF>{{0, -6}} << takes;
        QTest::newRow("6 px down") << QList<QPointF>{{0, 6}} << takes;
        QTest::newRow("5 px each way") << QList<QPointF>{{5, -5}} << watches;
        QTest::newRow("6 px sideways") << QList<QPointF>{{6, 0}} << scrolls;
        QTest::newRow("past 5 both ways, inside the strip") << QList<QPointF>{{6, -6}} << scrolls;
        QTest::newRow("sideways along the strip") << QList<QPointF>{{40, -20}, {200, -60}} << scrolls;
        // The first move already counts as sideways; leaving the strip at the top still turns the
        // scroll into a pull.
        QTest::newRow("slanting out of the strip") << QList<QPointF>{{20, -10}, {80, -60}, {140, -101}} << takes;
        // An offset of -101 puts the finger at y = 899, above the strip's start at 900. The next
        // row's -100 gives exactly 900, which is still inside.
        QTest::newRow("flat, just out of the strip") << QList<QPointF>{{300, -95}, {400, -101}} << takes;
        QTest::newRow("at the strip's edge") << QList<QPointF>{{300, -100}} << scrolls;
        QTest::newRow("sideways then down") << QList<QPointF>{{40, 0}, {40, 60}} << scrolls;
        QTest::newRow("5 px sideways, then up") << QList<QPointF>{{-5, -40}} << takes;
    }
    void pulls()
    {
        QFETCH(QList<QPointF>, moves);
        QFETCH(int, state);
        BarPull pull;
        QCOMPARE(pull.state(), BarPull::Idle);
        const QPointF press(500, 1000);
        pull.press(press, 900);
        BarPull::State last = BarPull::Watching;
        for (const QPointF &m : moves)
            last = pull.move(press + m);
        QCOMPARE(int(last), state);
        // Taken once: later moves keep it taken, the release ends the pull.
        pull.move(press);
        QCOMPARE(int(pull.state()), state);
        pull.release();
        QCOMPARE(pull.state(), BarPull::Idle);
        QCOMPARE(pull.move(press + QPointF(0, -300)), BarPull::Idle);
    }
};

QTEST_APPLESS_MAIN(TestBarPull)
#include "tst_BarPull.moc"
