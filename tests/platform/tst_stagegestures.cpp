#include "common/StageFixture.h"
#include "platform/display/Stage.h"
#include "platform/display/StageView.h"

#include <QPointingDevice>
#include <QSignalSpy>
#include <QtTest>

// Two fingers on the view reach the stage as pinch steps while the stage is in gesture mode.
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
};

QTEST_MAIN(TestStageGestures)
#include "tst_stagegestures.moc"
