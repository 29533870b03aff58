/*
 * Scales an object uniformly from its measured bounds, then positions it. The bounds need a
 * nonzero width and height, since both are divisors.
 */
#include "Layout.h"

#include "platform/display/DisplayObject.h"

#include <cmath>

namespace {

// Half the leftover space as a whole pixel: truncated, then halved down (so -3 gives -2).
double halfOffset(double leftover)
{
    return double(int(std::trunc(leftover)) >> 1);
}

} // namespace

void fillArea(DisplayObject *object, const QRectF &space)
{
    const QRectF content = object->bounds();
    // The larger ratio covers: content of 100 by 50 in a space of 200 by 200 gives 4, so the width
    // becomes 400 and, with left at 0, x is -100.
    const double s = std::max(space.width() / content.width(), space.height() / content.height());
    object->setScale(s);
    const double x = halfOffset(space.width() - content.width() * s) - content.left() * s;
    const double y = halfOffset(space.height() - content.height() * s) - content.top() * s;
    object->setPos(x, y);
}

void fitArea(DisplayObject *object, const QRectF &space)
{
    const QRectF content = object->bounds();
    // The smaller ratio is 2 for those same sizes, which leaves 100 units of height and puts y at
    // 50.
    const double s = std::min(space.width() / content.width(), space.height() / content.height());
    object->setScale(s);
    object->setPos(halfOffset(space.width() - content.width() * s), halfOffset(space.height() - content.height() * s));
}
