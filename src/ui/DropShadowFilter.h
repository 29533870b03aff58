#pragma once

#include <QColor>
#include <QPointF>

class QGraphicsDropShadowEffect;

// A drop shadow described the way the artwork describes it: distance and angle from the
// object, colour, opacity and blur. Qt gives each item its own effect, so a filter is a set of
// parameters that configures effects rather than an effect itself.
struct DropShadowFilter
{
    double distance = 4;  // pixels on screen
    double angle = 45;    // degrees, clockwise from the x axis (y points down)
    QColor color = Qt::black;
    double alpha = 1;
    double blurX = 4;     // pixels on screen
    double blurY = 4;
    double strength = 1;
    int quality = 1;
    bool inner = false;

    // Offset of the shadow in device pixels: (d·cos a, d·sin a).
    QPointF offset() const;
    // Qt blurs both axes alike: the larger of the two blurs.
    double blurRadius() const;

    void applyTo(QGraphicsDropShadowEffect &effect) const;

    bool operator==(const DropShadowFilter &) const = default;
};
