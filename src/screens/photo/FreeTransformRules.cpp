/*
 * Works out the active object's position, rotation and uniform scale as plain numbers. conform()
 * has to come first, since the limits and the centre depend on _size and _localCenter. A start
 * method records the state a drag begins with and dragTo() computes from that; handle drags,
 * setters and steps end in apply(), which wraps, limits and re-centres.
 */
#include "FreeTransformRules.h"

#include <QLineF>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace {
constexpr double PI = std::numbers::pi;
}

int FreeTransformRules::quadrantOf(double dx, double dy)
{
    if (dx > 0 && dy > 0)
        return 0;
    if (dx > 0 && dy < 0)
        return 1;
    if (dx < 0 && dy < 0)
        return 2;
    if (dx < 0 && dy > 0)
        return 3;
    return -1;
}

// Measures clockwise on screen from straight up, in radians. A point 10 right of and 10 below the
// centre has dy = -10, quadrant 1 and t = pi / 4, giving 3 pi / 4. On an axis the last quadrant is
// reused, so going from quadrant 3 to straight above gives 2 pi, not a jump to 0.
double FreeTransformRules::angleOf(QPointF m, QPointF c, TransformConfig &config)
{
    const double dx = m.x() - c.x();
    const double dy = c.y() - m.y();
    int quad = quadrantOf(dx, dy);
    if (quad < 0)
        quad = config.prevQuad.value_or(0);
    config.prevQuad = quad;
    // On the vertical axis (and at the centre itself) the ratio is taken as infinite.
    const double t = dx == 0 ? PI / 2 : std::atan(std::abs(dy) / std::abs(dx));
    switch (quad) {
    case 0: return PI / 2 - t;
    case 1: return PI / 2 + t;
    case 2: return 3 * PI / 2 - t;
    default: return 3 * PI / 2 + t;
    }
}

// Corrects by one turn at most, so 3 pi / 2 becomes -pi / 2. Input within 3 pi either way comes
// out within pi.
double FreeTransformRules::wrapRotation(double r)
{
    if (r < -PI)
        return r + 2 * PI;
    if (r > PI)
        return r - 2 * PI;
    return r;
}

double FreeTransformRules::distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

QRectF FreeTransformRules::getBoundsAfterTransformation(const QRectF &bounds, const QTransform &matrix)
{
    return matrix.map(QPolygonF(bounds)).boundingRect();
}

double FreeTransformRules::minScale() const
{
    const double w = _size.width();
    const double h = _size.height();
    if (config.minScale)
        return *config.minScale;
    if (config.minW && config.minH)
        return std::min(*config.minW / w, *config.minH / h);
    if (config.minW)
        return *config.minW / w;
    if (config.minH)
        return *config.minH / h;
    return DEFAULT_MIN_SCALE;
}

double FreeTransformRules::maxScale() const
{
    const double w = _size.width();
    const double h = _size.height();
    if (config.maxScale)
        return *config.maxScale;
    if (config.maxW && config.maxH)
        return std::max(*config.maxW / w, *config.maxH / h);
    if (config.maxW)
        return *config.maxW / w;
    if (config.maxH)
        return *config.maxH / h;
    return DEFAULT_MAX_SCALE;
}

void FreeTransformRules::conform(const QTransform &t, QSizeF size)
{
    _storedX = t.dx();
    _storedY = t.dy();
    // Both values come from the x axis alone: m11 = 0 and m12 = 2 give pi / 2 and 2. A differing y
    // scale is not kept.
    _storedRotation = std::atan2(t.m12(), t.m11());
    _storedScale = std::hypot(t.m11(), t.m12());
    _size = size;
    _localCenter = QPointF(size.width() / 2, size.height() / 2);
}

QTransform FreeTransformRules::transform() const
{
    QTransform t;
    t.rotateRadians(_storedRotation);
    t.scale(_storedScale, _storedScale);
    return t * QTransform::fromTranslate(_storedX, _storedY);
}

void FreeTransformRules::startMove(QPointF pointer)
{
    mode = Move;
    mIsDown = true;
    moved = false;
    oriX = pointer.x();
    oriY = pointer.y();
    offsetX = _storedX;
    offsetY = _storedY;
    oriCP = centrePoint();
}

void FreeTransformRules::startHandleDrag(QPointF grab)
{
    mode = HandleDrag;
    mIsDown = true;
    moved = false;
    oriX = grab.x();
    oriY = grab.y();
    oriCP = centrePoint();
    oriAngle = angleOf(grab, oriCP, config);
    oriDist = distance(oriCP, grab);
    angleOffset = _storedRotation;
    scaleOffset = _storedScale;
}

QTransform FreeTransformRules::dragTo(QPointF pointer)
{
    moved = true;
    if (mode == Move) {
        _storedX = offsetX + (pointer.x() - oriX);
        _storedY = offsetY + (pointer.y() - oriY);
        return transform();
    }
    // Exactly on the centre the angle says nothing: the rotation stays as it was, and the
    // scale goes to its lower limit rather than to nothing.
    if (pointer != oriCP)
        _storedRotation = (angleOf(pointer, oriCP, config) - oriAngle) + angleOffset;
    // Measured from the grab, not the last move: grabbed at 50 and now at 100 doubles the starting
    // scale. A grab on the centre keeps the scale.
    const double ratio = oriDist > 0 ? distance(oriCP, pointer) / oriDist : 1;
    _storedScale = ratio * scaleOffset;
    return apply();
}

QTransform FreeTransformRules::apply()
{
    _storedRotation = wrapRotation(_storedRotation);
    if (_storedScale < minScale())
        _storedScale = minScale();
    if (_storedScale > maxScale())
        _storedScale = maxScale();
    QTransform t;
    t.rotateRadians(_storedRotation);
    t.scale(_storedScale, _storedScale);
    // Finds where the centre lands without translation, then shifts it onto oriCP. For a 100 x 50
    // object at scale 2, unturned, it lands on (100, 50); with oriCP (200, 200) the position
    // becomes (100, 150).
    const QPointF q = t.map(_localCenter);
    t *= QTransform::fromTranslate(oriCP.x() - q.x(), oriCP.y() - q.y());
    _storedX = t.dx();
    _storedY = t.dy();
    return t;
}

QTransform FreeTransformRules::setScale(double s)
{
    // Taken before the scale changes, so apply() keeps the centre in place.
    oriCP = centrePoint();
    _storedScale = s;
    return apply();
}

QTransform FreeTransformRules::setRotate(double radians)
{
    oriCP = centrePoint();
    _storedRotation = radians;
    return apply();
}

QTransform FreeTransformRules::rotateStep(double degrees)
{
    return setRotate(_storedRotation + degrees * PI / 180);
}

QTransform FreeTransformRules::wheelStep(double notches, bool turn)
{
    if (turn)
        return setRotate(_storedRotation + notches * WHEEL_TURN_STEP);
    // Steps multiply, so a notch back undoes a notch forward unless a limit cut in.
    return setScale(_storedScale * std::pow(WHEEL_SCALE_STEP, notches));
}
