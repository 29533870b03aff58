#pragma once

#include <QPointF>
#include <QVector3D>
#include <cmath>

// From track-clip coordinates to the race's scene: x to the right, z up the clip (towards its
// top edge), y the height above the ground. The clip's centre (its whole width and height
// halved downwards, in clip units) is the scene's origin.
struct SceneMapping
{
    static constexpr double GROUND_Y = -3.8;

    double s = 1;   // race scale
    int halfW = 0;  // floor(floor(clip width) / 2)
    int halfH = 0;

    static SceneMapping forClip(double raceScale, double clipWidth, double clipHeight)
    {
        return {raceScale, int(std::floor(clipWidth)) / 2, int(std::floor(clipHeight)) / 2};
    }
    // A point of the clip (unscaled) at a height.
    QVector3D toScene(double x, double y, double height) const
    {
        return QVector3D(float(x * s - halfW), float(height), float(halfH - y * s));
    }
    // A camera point (already scaled) at a height.
    QVector3D pointToScene(QPointF scaled, double height) const
    {
        return QVector3D(float(scaled.x() - halfW), float(height), float(halfH - scaled.y()));
    }
};
