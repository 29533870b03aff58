#include "common/StageFixture.h"
#include "platform/display/Stage.h"
#include "platform/display/StageView.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QtTest>

// Two fingers on the view, and a touchpad's pinch and turn, reach the stage as pinch steps
// while the stage is in gesture mode; the mouse wheel reaches it in notches.
class TestStageGestures : public QObject
{
    Q_OBJECT
private:
    QPointingDevice *m_touch = nullptr;

    void pinch(QWidget *viewport, double from, double to, double turnDegrees)
    {
        const QPointF c(400, 240);
        auto at = [&](double r, double a, int sign) {
            const double rad = qDegreesToRadians(a);
            return (c + sign * QPointF(r * std::cos(rad), r * std::sin(rad))).toPoint();
        };
        QTest::touchEvent(viewport, m_touch).press(0, at(from, 0, 1)).press(1, at(from, 0, -1));
        for (int i = 1; i <= 10; ++i) {
            const double r = from + (to - from) * i / 10;
            const double a = turnDegrees * i / 10;
            QTest::touchEvent(viewport, m_touch).move(0, at(r, a, 1)).move(1, at(r, a, -1));
            QTest::qWait(5);
        }
        QTest::touchEvent(viewport, m_touch).release(0, at(to, turnDegrees, 1)).release(1, at(to, turnDegrees, -1));
    }

private slots:
    void initTestCase() { m_touch = QTest::createTouchDevice(); }

    void pinchReachesTheStage_data()
    {
        QTest::addColumn<bool>("gestureMode");
        QTest::newRow("gesture mode") << true;
        QTest::newRow("plain pointer input") << false;
    }
    void pinchReachesTheStage()
    {
        QFETCH(bool, gestureMode);
        StageFixture fixture(QSize(800, 480));
        StageView view(&fixture.stage());
        view.resize(800, 480);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        fixture.stage().setGestureMode(gestureMode);
        QSignalSpy zoomed(&fixture.stage(), &Stage::zoomed);
        QSignalSpy rotated(&fixture.stage(), &Stage::rotated);
        pinch(view.viewport(), 60, 150, 40);
        if (!gestureMode) {
            QCOMPARE(zoomed.count(), 0);
            QCOMPARE(rotated.count(), 0);
            return;
        }
        QVERIFY(zoomed.count() > 0);
        double scale = 1;
        for (const auto &step : zoomed)
            scale *= step.at(1).toDouble();
        QVERIFY2(scale > 2 && scale < 3, qPrintable(QString::number(scale)));
        double turn = 0;
        for (const auto &step : rotated)
            turn += step.at(1).toDouble();
        // The fingers turned clockwise on the screen by 40 degrees.
        QVERIFY2(std::abs(turn - 40) < 5, qPrintable(QString::number(turn)));
    }

    void touchpadGesturesReachTheStage()
    {
        StageFixture fixture(QSize(800, 480));
        StageView view(&fixture.stage());
        view.resize(800, 480);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        fixture.stage().setGestureMode(true);
        QSignalSpy zoomed(&fixture.stage(), &Stage::zoomed);
        QSignalSpy rotated(&fixture.stage(), &Stage::rotated);
        const QPointF at(300, 200);
        const QPointF global = view.viewport()->mapToGlobal(at);
        QNativeGestureEvent zoom(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at, global, 0.25, {});
        QCoreApplication::sendEvent(view.viewport(), &zoom);
        QNativeGestureEvent turn(Qt::RotateNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at, global, 12, {});
        QCoreApplication::sendEvent(view.viewport(), &turn);
        QCOMPARE(zoomed.count(), 1);
        QCOMPARE(zoomed.first().at(0).toPointF(), at);
        QCOMPARE(zoomed.first().at(1).toDouble(), 1.25);
        QCOMPARE(rotated.count(), 1);
        QCOMPARE(rotated.first().at(1).toDouble(), 12.0);
    }

    void wheelReachesTheStage()
    {
        StageFixture fixture(QSize(800, 480));
        StageView view(&fixture.stage());
        view.resize(800, 480);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy wheeled(&fixture.stage(), &Stage::wheeled);
        const QPointF at(300, 200);
        const QPointF global = view.viewport()->mapToGlobal(at);
        QWheelEvent away(at, global, {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.viewport(), &away);
        QWheelEvent back(at, global, {}, QPoint(0, -240), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.viewport(), &back);
        QCOMPARE(wheeled.count(), 2);
        QCOMPARE(wheeled[0].at(0).toPointF(), at);
        QCOMPARE(wheeled[0].at(1).toDouble(), 1.0);
        QCOMPARE(wheeled[1].at(1).toDouble(), -2.0);
        QCOMPARE(wheeled[1].at(2).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    }
};

QTEST_MAIN(TestStageGestures)
#include "tst_stagegestures.moc"
