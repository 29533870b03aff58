#pragma once

#include "TransformConfig.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <numbers>

// The arithmetic of moving, turning and scaling one object, without any display: the stored
// transform of the active object, the state of a one-finger drag, the angle and quadrant rules,
// the scale limits and the bin test. FreeTransformManager feeds it pointer positions and
// shows what it computes; tests drive it directly.
class FreeTransformRules
{
public:
    static constexpr double DEFAULT_MIN_SCALE = 0.1;
    static constexpr double DEFAULT_MAX_SCALE = 10;
    // Device pixels: the bin's reach does not grow with the screen.
    static constexpr double BIN_DISTANCE = 80;
    // One notch of a mouse wheel: this much larger (smaller the other way), or this many
    // radians clockwise with Shift held.
    static constexpr double WHEEL_SCALE_STEP = 1.1;
    static constexpr double WHEEL_TURN_STEP = std::numbers::pi / 12;

    enum Mode { Move = 0, HandleDrag = 1 };

    // The stored transform of the active object.
    double _storedX = 0;
    double _storedY = 0;
    double _storedRotation = 0; // radians, kept within -pi ... pi by apply()
    double _storedScale = 1;
    QPointF _localCenter;
    QSizeF _size; // the object's untransformed size (the hit box)

    // One-finger drag.
    int mode = Move;
    bool mIsDown = false;
    double oriX = 0;
    double oriY = 0;
    double offsetX = 0;
    double offsetY = 0;
    QPointF oriCP;
    double oriAngle = 0;
    double oriDist = 0;
    double angleOffset = 0;
    double scaleOffset = 1;
    // Whether the object has changed since the press (a press and release in place is a tap).
    bool moved = false;

    // The configuration of the active object (the manager keeps one per object).
    TransformConfig config;

    // Clockwise angle of m about c from straight up, in 0 ... 2pi; on an axis the quadrant is
    // config.prevQuad (0 when unset). Writes the quadrant back into config.prevQuad.
    static double angleOf(QPointF m, QPointF c, TransformConfig &config);
    // 0 top right, 1 bottom right, 2 bottom left, 3 top left (dy positive upwards); -1 on an axis.
    static int quadrantOf(double dx, double dy);
    // One wrap towards -pi ... pi.
    static double wrapRotation(double r);
    static bool nearBin(QPointF centre, QPointF bin) { return distance(centre, bin) < BIN_DISTANCE; }
    static double distance(QPointF a, QPointF b);
    static QRectF getBoundsAfterTransformation(const QRectF &bounds, const QTransform &matrix);

    double minScale() const;
    double maxScale() const;

    // Takes over an object's transform (position, rotation, horizontal scale) and size.
    void conform(const QTransform &t, QSizeF size);
    // The transform the stored values describe.
    QTransform transform() const;
    // The object's centre in its parent's coordinates.
    QPointF centrePoint() const { return transform().map(_localCenter); }

    // A press on the object: a move starts from the pointer's position.
    void startMove(QPointF pointer);
    // A press on a corner handle at `grab` (the pressed point): turning and scaling about the
    // centre start, measured from there.
    void startHandleDrag(QPointF grab);
    // A pointer move while down: the new transform (moves in Move mode, turns and scales in
    // HandleDrag mode).
    QTransform dragTo(QPointF pointer);
    // Wraps the rotation, clamps the scale, keeps the centre on oriCP and stores the result.
    QTransform apply();
    // Two-finger steps and the setters: about the current centre.
    QTransform setScale(double s);
    QTransform setRotate(double radians);
    QTransform zoomStep(double sx, double sy) { return setScale(_storedScale + ((sx + sy) / 2 - 1)); }
    QTransform rotateStep(double degrees);
    // Wheel notches (positive away from the user): scaling, or turning when `turn`, about the
    // current centre.
    QTransform wheelStep(double notches, bool turn);

    // Whether the release of a one-finger drag drops the object into the bin: a move that went
    // somewhere, with the bin shown and the object's centre within BIN_DISTANCE of it.
    bool dropsInBin(QPointF bin, bool binShown) const
    {
        return mode == Move && moved && binShown && nearBin(centrePoint(), bin);
    }
};
