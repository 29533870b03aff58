/*
 * Checks a rectangle display object in two ways: the geometry and colour it reports after
 * construction and after a redraw, and whether the stage picks it as pointer target and delivers a
 * click to it. The second check is data-driven, with one new stage per row.
 */
#include "common/StageFixture.h"
#include "ui/RectSpirte.h"

#include <QSignalSpy>
#include <QtTest>

class TestRectSpirte : public QObject
{
    Q_OBJECT

private slots:
    void drawPlacesTheRectangle()
    {
        RectSpirte rect(QRectF(30, 40, 200, 100), 0x336699, 0.5);
        QCOMPARE(rect.pos(), QPointF(30, 40));
        QCOMPARE(rect.rect(), QRectF(0, 0, 200, 100));
        // The 0xRRGGBB value splits into bytes 0x33, 0x66 and 0x99, that is 51, 102 and 153 of
        // 255, or 0.2, 0.4 and 0.6.
        QCOMPARE(rect.color(), QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f));
        rect.draw(QRectF(-5, 0, 10, 20));
        QCOMPARE(rect.pos(), QPointF(-5, 0));
        QCOMPARE(rect.rect(), QRectF(0, 0, 10, 20));
        // Drawing with bounds alone leaves the rectangle fully transparent; the earlier 0.5 does
        // not carry over.
        QCOMPARE(rect.color().alpha(), 0);
    }

    // An invisible rectangle is still a pointer target (hit areas, blockers); one never
    // drawn takes nothing.
    void takesPointerInput_data()
    {
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("hit");
        QTest::newRow("invisible, inside") << true << 0.0 << QPointF(150, 150) << true;
        QTest::newRow("opaque, inside") << true << 1.0 << QPointF(150, 150) << true;
        QTest::newRow("invisible, outside") << true << 0.0 << QPointF(99, 150) << false;
        QTest::newRow("never drawn") << false << 0.0 << QPointF(150, 150) << false;
    }

    void takesPointerInput()
    {
        QFETCH(bool, drawn);
        QFETCH(double, alpha);
        QFETCH(QPointF, at);
        QFETCH(bool, hit);
        StageFixture fixture;
        // The never-drawn row ignores its alpha value.
        auto *rect = drawn ? new RectSpirte(QRectF(100, 100, 100, 100), 0, alpha) : new RectSpirte;
        fixture.stage().addChild(rect);
        QSignalSpy clicked(rect, &DisplayObject::clicked);
        QCOMPARE(fixture.stage().targetAt(at) == rect, hit);
        fixture.stage().click(at);
        QCOMPARE(clicked.count(), hit ? 1 : 0);
    }
};

QTEST_MAIN(TestRectSpirte)
#include "tst_RectSpirte.moc"
