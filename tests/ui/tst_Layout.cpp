#include "common/StageFixture.h"
#include "platform/display/RectShape.h"
#include "ui/Layout.h"

#include <QtTest>

namespace {

// A clip whose artwork is one rectangle, anywhere relative to its origin.
std::unique_ptr<DisplayObject> artAt(QRectF art)
{
    auto clip = std::make_unique<DisplayObject>();
    clip->addChild(new RectShape(art, Qt::red));
    return clip;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void fitArea_data()
    {
        QTest::addColumn<QRectF>("art");
        QTest::addColumn<QRectF>("space");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("pos");
        QTest::newRow("wide picture") << QRectF(0, 0, 400, 200) << QRectF(0, 0, 100, 100) << 0.25 << QPointF(0, 25);
        QTest::newRow("tall picture") << QRectF(0, 0, 200, 400) << QRectF(0, 0, 100, 100) << 0.25 << QPointF(25, 0);
        // The space's position is not used.
        QTest::newRow("space off origin") << QRectF(0, 0, 400, 200) << QRectF(500, 500, 100, 100) << 0.25 << QPointF(0, 25);
        // Half a leftover of 101 px is 50, a whole pixel.
        QTest::newRow("odd leftover") << QRectF(0, 0, 100, 100) << QRectF(0, 0, 301, 200) << 2.0 << QPointF(50, 0);
        // Art off the origin is not corrected for.
        QTest::newRow("art off origin") << QRectF(-400, 0, 400, 200) << QRectF(0, 0, 100, 100) << 0.25 << QPointF(0, 25);
    }

    void fitArea()
    {
        QFETCH(QRectF, art);
        QFETCH(QRectF, space);
        QFETCH(double, scale);
        QFETCH(QPointF, pos);
        auto clip = artAt(art);
        ::fitArea(clip.get(), space);
        QCOMPARE(clip->scaleX(), scale);
        QCOMPARE(clip->scaleY(), scale);
        QCOMPARE(clip->pos(), pos);
    }

    void fillArea_data()
    {
        QTest::addColumn<QRectF>("art");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("pos");
        // Screen 1920 × 1080. A background drawn from its origin overflows left and right.
        QTest::newRow("art at origin") << QRectF(0, 0, 400, 200) << 5.4 << QPointF(-120, 0);
        // Art drawn left of and above the origin (a clip centred on its origin) still
        // lands centred: the content offset is added back.
        QTest::newRow("art left of origin") << QRectF(-400, 0, 400, 200) << 5.4 << QPointF(-120 + 2160, 0);
        QTest::newRow("art centred on origin") << QRectF(-200, -100, 400, 200) << 5.4 << QPointF(-120 + 1080, 540);
        // Leftover -3.5 px: truncated to -3, halved down to -2.
        QTest::newRow("fractional overflow") << QRectF(0, 0, 1923.5, 1080) << 1.0 << QPointF(-2, 0);
    }

    void fillArea()
    {
        QFETCH(QRectF, art);
        QFETCH(double, scale);
        QFETCH(QPointF, pos);
        StageFixture fixture;
        auto clip = artAt(art);
        fixture.stage().addChild(clip.get());
        ::fillArea(clip.get(), QRectF(0, 0, 1920, 1080));
        QCOMPARE(clip->scaleX(), scale);
        QCOMPARE(clip->scaleY(), scale);
        QCOMPARE(clip->pos(), pos);
        // The artwork covers the screen and is cut (almost) equally on both sides.
        const QRectF onScreen = clip->mapRectToScene(clip->bounds());
        QVERIFY(onScreen.contains(QRectF(0, 0, 1920, 1080)));
        QVERIFY(std::abs(onScreen.center().x() - 960) <= 1);
        QVERIFY(std::abs(onScreen.center().y() - 540) <= 1);
        clip->removeFromParent();
    }
};

QTEST_MAIN(TestLayout)
#include "tst_Layout.moc"
