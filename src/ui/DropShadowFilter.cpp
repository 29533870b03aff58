/*
 * Turns the filter's parameters into the settings of a Qt shadow effect; quality and inner are not
 * passed on.
 */
#include "DropShadowFilter.h"

#include <QGraphicsDropShadowEffect>
#include <QtMath>

QPointF DropShadowFilter::offset() const
{
    const double radians = qDegreesToRadians(angle);
    return {distance * std::cos(radians), distance * std::sin(radians)};
}

double DropShadowFilter::blurRadius() const
{
    return std::max(blurX, blurY);
}

void DropShadowFilter::applyTo(QGraphicsDropShadowEffect &effect) const
{
    QColor shadow = color;
    // Strength multiplies the opacity, and the clamp keeps the product valid: 0.5 at strength 3
    // gives 1.
    shadow.setAlphaF(float(std::clamp(alpha * strength, 0.0, 1.0)));
    effect.setColor(shadow);
    effect.setOffset(offset());
    effect.setBlurRadius(blurRadius());
}
