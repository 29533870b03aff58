/*
 * Checks the geometry behind moving, scaling and turning an object, with plain numbers and no
 * window. A test takes a fresh object(), opens an interaction with startHandleDrag or startMove,
 * feeds it pointer positions through dragTo, and then compares the stored scale, rotation and
 * position with the transform that came back. Wheel and two-finger steps need no such opening and
 * act at once. The angle, wrapping, bin distance and bounds helpers are static and are tried by
 * themselves against tables.
 */
#include "screens/photo/FreeTransformRules.h"

#include <QtTest>
#include <cmath>
#include <numbers>

namespace {
constexpr double PI = std::numbers::pi;

// A 100 x 60 object at (400, 300), unturned and unscaled: its centre is (450, 330).
FreeTransformRules object()
{
    FreeTransformRules rules;
    // The matrix gives the place and the size is the untransformed one, so the centre is 400 +
    // 100/2 and 300 + 60/2. Many expected values below rest on these numbers.
    rules.conform(QTransform::fromTranslate(400, 300), QSizeF(100, 60));
    return rules;
}
} // namespace

class TestFreeTransformRules : public QObject
{
    Q_OBJECT
private slots:
    // Angles run clockwise from straight up: right is PI/2, down is PI, left is 3*PI/2. Quadrants
    // are numbered the same way round from the upper right, so an offset of (10, 10) lies in
    // quadrant 1, halfway between PI/2 and PI.
    void angle_data()
    {
        QTest::addColumn<QPointF>("offset"); // from the centre, screen coordinates (y down)
        QTest::addColumn<int>("prevQuad");   // -1: none stored
        QTest::addColumn<int>("quadrant");
        QTest::addColumn<double>("angle");
        QTest::newRow("up-right") << QPointF(10, -10) << -1 << 0 << PI / 4;
        QTest::newRow("down-right") << QPointF(10, 10) << -1 << 1 << 3 * PI / 4;
        QTest::newRow("down-left") << QPointF(-10, 10) << -1 << 2 << 5 * PI / 4;
        QTest::newRow("up-left") << QPointF(-10, -10) << -1 << 3 << 7 * PI / 4;
        // Almost straight up, where the tangent is steep: the expected angle is about 0.001, small
        // but not 0, and the quadrant is still 0.
        QTest::newRow("steep up-right") << QPointF(1, -1000) << -1 << 0 << PI / 2 - std::atan(1000.0);
        // On an axis the quadrant is the one stored before (0 without one).
        QTest::newRow("straight up, none stored") << QPointF(0, -10) << -1 << 0 << 0.0;
        // Straight up is both ends of the range. Coming from quadrant 3 it has to read 2*PI,
        // because 0 would make the angle jump by a whole turn as the pointer reaches the axis.
        QTest::newRow("straight up after top-left") << QPointF(0, -10) << 3 << 3 << 2 * PI;
        QTest::newRow("straight down after bottom-right") << QPointF(0, 10) << 1 << 1 << PI;
        QTest::newRow("straight right after top-right") << QPointF(10, 0) << 0 << 0 << PI / 2;
        QTest::newRow("straight left after bottom-left") << QPointF(-10, 0) << 2 << 2 << 3 * PI / 2;
        // No direction exists here, so the stored quadrant decides: quadrant 2 starts at PI, and
        // that is the answer expected.
        QTest::newRow("the centre itself") << QPointF(0, 0) << 2 << 2 << PI;
    }
    void angle()
    {
        QFETCH(QPointF, offset);
        QFETCH(int, prevQuad);
        QFETCH(int, quadrant);
        QFETCH(double, angle);
        TransformConfig config;
        // The stored quadrant is optional; -1 in the table leaves it empty, as it is before the
        // first angle is measured.
        if (prevQuad >= 0)
            config.prevQuad = prevQuad;
        const QPointF c(500, 500);
        // The config goes in with the earlier quadrant and comes back with the new one, which is
        // why it is checked after the call. Successive calls must share one config for the axis
        // cases to work.
        const double a = FreeTransformRules::angleOf(c + offset, c, config);
        QVERIFY(std::isfinite(a));
        QVERIFY(a >= 0 && a <= 2 * PI);
        QCOMPARE(a, angle);
        QCOMPARE(config.prevQuad.value(), quadrant);
    }

    void wrap_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::addColumn<double>("wrapped");
        QTest::newRow("inside") << 1.0 << 1.0;
        // Both ends of the range are kept as they are, so PI and -PI remain two different results
        // for the same direction.
        QTest::newRow("exactly pi stays") << PI << PI;
        QTest::newRow("exactly -pi stays") << -PI << -PI;
        QTest::newRow("past pi") << PI + 0.1 << -PI + 0.1;
        QTest::newRow("past -pi") << -PI - 0.1 << PI - 0.1;
        // At most one full turn is taken off: 3*PI + 0.5 becomes PI + 0.5, still outside the
        // range. Callers must therefore not let a rotation run more than one turn past it.
        QTest::newRow("once only") << 3 * PI + 0.5 << PI + 0.5;
    }
    void wrap()
    {
        QFETCH(double, rotation);
        QFETCH(double, wrapped);
        QCOMPARE(FreeTransformRules::wrapRotation(rotation), wrapped);
    }

    void limits_data()
    {
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<double>("minScale");
        QTest::addColumn<double>("maxScale");
        // The object is 100 x 60.
        QTest::newRow("defaults") << QVariantMap{} << 0.1 << 10.0;
        // A scale given outright wins over the sizes: minW 10 and maxW 1000 alone would allow 0.1
        // to 10, yet 0.5 and 2 are expected.
        QTest::newRow("scales given") << QVariantMap{{"minScale", 0.5}, {"maxScale", 2.0}, {"minW", 10.0}, {"maxW", 1000.0}} << 0.5 << 2.0;
        // Sizes become scales by dividing by the object's own size. The minimum is the smaller of
        // 50/100 and 12/60, so 0.2; the maximum is the larger of 300/100 and 120/60, so 3.
        QTest::newRow("both sizes: smaller min, larger max")
            << QVariantMap{{"minW", 50.0}, {"minH", 12.0}, {"maxW", 300.0}, {"maxH", 120.0}} << 0.2 << 3.0;
        QTest::newRow("width only") << QVariantMap{{"minW", 20.0}, {"maxW", 500.0}} << 0.2 << 5.0;
        QTest::newRow("height only") << QVariantMap{{"minH", 30.0}, {"maxH", 120.0}} << 0.5 << 2.0;
    }
    void limits()
    {
        QFETCH(QVariantMap, config);
        QFETCH(double, minScale);
        QFETCH(double, maxScale);
        FreeTransformRules rules = object();
        // A key that is absent has to become an empty optional rather than 0, since an empty limit
        // is what lets the next rule or the default apply.
        auto opt = [&](const char *key) -> std::optional<double> {
            return config.contains(key) ? std::optional<double>(config[key].toDouble()) : std::nullopt;
        };
        // The values are matched to the members by position, so this list has to follow the order
        // in which the struct declares them.
        rules.config = {opt("minScale"), opt("minW"), opt("minH"), opt("maxScale"), opt("maxW"), opt("maxH"), {}};
        QCOMPARE(rules.minScale(), minScale);
        QCOMPARE(rules.maxScale(), maxScale);
    }

    // A corner dragged out and round keeps the centre where it was.
    void handleDrag_data()
    {
        QTest::addColumn<double>("distanceFactor");
        QTest::addColumn<double>("turn"); // radians, clockwise
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("rotation");
        // The scale follows the ratio of the pointer's distance from the centre to its distance at
        // the start. The corner is (50, 30) from the centre, so a pointer at (100, 60) from it
        // gives 2.
        QTest::newRow("twice the distance doubles") << 2.0 << 0.0 << 2.0 << 0.0;
        QTest::newRow("half the distance halves") << 0.5 << 0.0 << 0.5 << 0.0;
        QTest::newRow("a quarter turn") << 1.0 << PI / 2 << 1.0 << PI / 2;
        QTest::newRow("far out clamps at 10") << 40.0 << 0.0 << 10.0 << 0.0;
        QTest::newRow("close in clamps at 0.1") << 0.01 << 0.0 << 0.1 << 0.0;
        // 1.25*PI is more than half a turn, so it is stored as 1.25*PI - 2*PI = -0.75*PI.
        QTest::newRow("past straight down wraps") << 1.0 << 1.25 * PI << 1.0 << -0.75 * PI;
    }
    void handleDrag()
    {
        QFETCH(double, distanceFactor);
        QFETCH(double, turn);
        QFETCH(double, scale);
        QFETCH(double, rotation);
        FreeTransformRules rules = object();
        const QPointF centre = rules.centrePoint();
        QCOMPARE(centre, QPointF(450, 330));
        const QPointF corner(500, 360); // bottom right
        rules.startHandleDrag(corner);
        const QLineF arm(centre, corner);
        // Setting the length or the angle of a QLineF leaves its first point alone, so only the
        // pointer's end moves and the centre stays the pivot.
        QLineF moved = arm;
        moved.setLength(arm.length() * distanceFactor);
        moved.setAngle(arm.angle() - turn * 180 / PI); // QLineF turns counter-clockwise on screen
        const QTransform t = rules.dragTo(moved.p2());
        // An absolute tolerance is used because some rows expect 0, where the relative comparison
        // of QCOMPARE would reject the smallest rounding error.
        QVERIFY(std::abs(rules._storedScale - scale) < 1e-9);
        QVERIFY(std::abs(rules._storedRotation - rotation) < 1e-9);
        // The local centre is in the object's own coordinates. Scaling and turning about the
        // origin would shift it, so the stored position has to make up for that in the same step.
        const QPointF kept = t.map(rules._localCenter);
        QVERIFY(QLineF(kept, centre).length() < 1e-9);
        QCOMPARE(QPointF(t.dx(), t.dy()), QPointF(rules._storedX, rules._storedY));
    }

    // Straight up is where the angle jumps from 2pi to 0: the rotation turns smoothly across.
    void handleDragAcrossStraightUp()
    {
        FreeTransformRules rules = object();
        const QPointF c = rules.centrePoint();
        rules.startHandleDrag(c + QPointF(-10, -100)); // just left of straight up
        double before = rules._storedRotation;
        // The angle goes from about 2*PI - 0.1 through 2*PI at x = 0 to about 0.1. Taken as a
        // plain difference that is almost a full turn backwards; wrapped, it is about 0.2
        // forwards, in steps below 0.1.
        for (double x : {-5.0, -1.0, 0.0, 1.0, 5.0, 10.0}) {
            rules.dragTo(c + QPointF(x, -100));
            QVERIFY2(std::abs(rules._storedRotation - before) < 0.1, qPrintable(QString::number(x)));
            before = rules._storedRotation;
        }
        QVERIFY(rules._storedRotation > 0.1 && rules._storedRotation < 0.3);
    }

    // The pointer exactly on the centre: the rotation stays finite and as it was, and the
    // object stays drawn at the smallest scale.
    void handleDragOntoTheCentre()
    {
        FreeTransformRules rules = object();
        rules.setRotate(0.5);
        // Read after the turn, so the test does not depend on which point setRotate turns about.
        const QPointF c = rules.centrePoint();
        rules.startHandleDrag(c + QPointF(60, 40));
        const QTransform t = rules.dragTo(c);
        QVERIFY(std::isfinite(rules._storedRotation));
        QVERIFY(std::isfinite(rules._storedX) && std::isfinite(rules._storedY));
        QCOMPARE(rules._storedRotation, 0.5);
        QCOMPARE(rules._storedScale, 0.1);
        // A distance of 0 would give a scale of 0 and a matrix that cannot be inverted; the lower
        // limit of 0.1 prevents that.
        QVERIFY(t.isInvertible());
    }

    void move()
    {
        FreeTransformRules rules = object();
        rules.setScale(2);
        // Taken after scaling, since scaling may shift the stored position; what counts is the
        // change made by the drag, (530 - 430, 290 - 320).
        const double x = rules._storedX, y = rules._storedY;
        rules.startMove(QPointF(430, 320));
        const QTransform t = rules.dragTo(QPointF(530, 290));
        QCOMPARE(rules._storedX, x + 100);
        QCOMPARE(rules._storedY, y - 30);
        QCOMPARE(rules._storedScale, 2.0);
        QCOMPARE(t.m11(), 2.0);
    }

    // Two-finger steps add to the scale and the rotation, about the centre.
    void gestureSteps()
    {
        FreeTransformRules rules = object();
        // The 0.3 is the mean of the two factors less one: (1.2 + 1.4) / 2 - 1.
        rules.zoomStep(1.2, 1.4); // +0.3
        QVERIFY(std::abs(rules._storedScale - 1.3) < 1e-12);
        // Fifty steps of -0.2 would take the scale far below zero, so it has to stop at the lower
        // limit on the way.
        for (int i = 0; i < 50; ++i)
            rules.zoomStep(0.8, 0.8);
        QCOMPARE(rules._storedScale, 0.1);
        QVERIFY(QLineF(rules.centrePoint(), QPointF(450, 330)).length() < 1e-9);
        rules.rotateStep(90);
        QVERIFY(std::abs(rules._storedRotation - PI / 2) < 1e-12);
        rules.rotateStep(100);
        QVERIFY(std::abs(rules._storedRotation - (190.0 - 360) * PI / 180) < 1e-12);
    }

    void bin_data()
    {
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<bool>("deleted");
        const QPointF bin(100, 900);
        QTest::newRow("on the bin") << bin << true;
        QTest::newRow("79.9 px away") << bin + QPointF(79.9, 0) << true;
        QTest::newRow("exactly 80 px") << bin + QPointF(0, -80) << false;
        // The reach is a circle, not a square: 56.5 both ways is about 79.9 px and counts, 56.6
        // both ways is about 80.04 px and does not.
        QTest::newRow("diagonal 56.5") << bin + QPointF(56.5, 56.5) << true;
        QTest::newRow("diagonal 56.6") << bin + QPointF(56.6, 56.6) << false;
    }
    void bin()
    {
        QFETCH(QPointF, centre);
        QFETCH(bool, deleted);
        QCOMPARE(FreeTransformRules::nearBin(centre, QPointF(100, 900)), deleted);
    }

    // Letting go drops the object in the bin only after a move that went somewhere, with the
    // bin shown and the centre near it.
    void dropsInBin_data()
    {
        QTest::addColumn<bool>("handle");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("drops");
        // The object's centre starts at (450, 330); the bin is at (100, 900).
        QTest::newRow("moved onto the shown bin") << false << QPointF(-350, 570) << true << true;
        QTest::newRow("moved there, bin hidden") << false << QPointF(-350, 570) << false << false;
        QTest::newRow("moved elsewhere") << false << QPointF(100, 100) << true << false;
        QTest::newRow("a tap") << false << QPointF(0, 0) << true << false;
        QTest::newRow("a handle drag") << true << QPointF(30, 30) << true << false;
    }
    void dropsInBin()
    {
        QFETCH(bool, handle);
        QFETCH(QPointF, to);
        QFETCH(bool, shown);
        QFETCH(bool, drops);
        FreeTransformRules rules = object();
        const QPointF bin(100, 900);
        if (handle) {
            // The object is put with its centre at (50 + 50, 870 + 30), right on the bin. A handle
            // drag keeps the centre there, so what rules out a drop is the kind of drag, not the
            // distance.
            rules.conform(QTransform::fromTranslate(50, 870), QSizeF(100, 60)); // centre on the bin
            rules.startHandleDrag(QPointF(150, 930));
            rules.dragTo(QPointF(150, 930) + to);
        } else {
            rules.startMove(QPointF(450, 330));
            // A zero offset stands for a tap: the move is started but never gets a dragTo.
            if (!to.isNull())
                rules.dragTo(QPointF(450, 330) + to);
        }
        QCOMPARE(rules.dropsInBin(bin, shown), drops);
    }

    // A wheel notch scales by 1.1 (or turns by 15 degrees) about the centre, within the limits.
    void wheelSteps()
    {
        FreeTransformRules rules = object();
        rules.config.maxScale = 1.5;
        // Notches multiply, unlike the two-finger steps: 1.1 * 1.1 * 1.1 = 1.331, and one notch
        // back divides by 1.1 to give 1.21. Ten more would reach about 3.1 and are held at 1.5.
        rules.wheelStep(3, false);
        QVERIFY(std::abs(rules._storedScale - 1.331) < 1e-12);
        QVERIFY(QLineF(rules.centrePoint(), QPointF(450, 330)).length() < 1e-9);
        rules.wheelStep(-1, false);
        QVERIFY(std::abs(rules._storedScale - 1.21) < 1e-12);
        rules.wheelStep(10, false);
        QCOMPARE(rules._storedScale, 1.5);
        rules.wheelStep(2, true);
        QVERIFY(std::abs(rules._storedRotation - PI / 6) < 1e-12);
        rules.wheelStep(-15, true); // 30 - 225 = -195 degrees: wraps to 165
        QVERIFY(std::abs(rules._storedRotation - 11 * PI / 12) < 1e-12);
        QVERIFY(QLineF(rules.centrePoint(), QPointF(450, 330)).length() < 1e-9);
    }

    void boundsAfterTransformation()
    {
        QTransform t;
        t.rotate(90);
        // A quarter turn maps (x, y) to (-y, x), so the box spans -50 to 0 across and 0 to 100
        // down: width and height change places and the left edge goes negative.
        const QRectF r = FreeTransformRules::getBoundsAfterTransformation(QRectF(0, 0, 100, 50), t);
        QVERIFY(std::abs(r.left() + 50) < 1e-9 && std::abs(r.width() - 50) < 1e-9 && std::abs(r.height() - 100) < 1e-9);
    }
};

// No application object is created, as geometry on value types needs none. The .moc include below
// belongs to it, because a Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestFreeTransformRules)
#include "tst_FreeTransformRules.moc"
