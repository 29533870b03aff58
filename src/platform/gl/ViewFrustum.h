#pragma once

#include <QMatrix4x4>
#include <QSizeF>
#include <QVector3D>

// What a camera can see: the view volume of its projection, in view space. A shape is left out
// only when all its corners lie beyond one and the same side of the volume, so nothing the
// camera sees is ever left out (a few shapes just outside a corner of the volume are kept).
class ViewFrustum
{
public:
    explicit ViewFrustum(const QMatrix4x4 &projection) : m_projection(projection) {}

    // A flat rectangle as the view draws planes: centred on the origin of modelView, width
    // along its x and height along its z.
    bool seesPlane(const QMatrix4x4 &modelView, QSizeF size) const;
    // A rectangle facing the camera, centred on viewCentre (view space).
    bool seesBillboard(QVector3D viewCentre, QSizeF size) const;
    // Any convex shape by its corners in view space.
    bool sees(const QVector3D *corners, int count) const;

private:
    QMatrix4x4 m_projection;
};
