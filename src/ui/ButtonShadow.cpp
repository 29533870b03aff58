/*
 * Distance and blur are multiplied by a scale factor read once, on the first call; later changes
 * to it leave the shared shadow as it was.
 */
#include "ButtonShadow.h"

#include "core/DisplayValues.h"

const DropShadowFilter &ButtonShadow::filter()
{
    static const DropShadowFilter shared = [] {
        const double s = DisplayValues::scaleFactor;
        DropShadowFilter f;
        f.distance = 2 * s;
        f.angle = 45;
        f.color = Qt::black;
        f.alpha = 1;
        f.blurX = 15 * s;
        f.blurY = 15 * s;
        f.strength = 1;
        f.quality = 1;
        f.inner = false;
        return f;
    }();
    return shared;
}
