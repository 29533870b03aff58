#include "Camera3D.h"

#include <cmath>

QMatrix4x4 Camera3D::projection(double aspect) const
{
    QMatrix4x4 m;
    m.perspective(float(fieldOfView), float(aspect), float(nearPlane), float(farPlane));
    return m;
}

QMatrix4x4 Camera3D::viewMatrix() const
{
    // Heading 0 looks along +z with +x on the right; the scene's x-right, z-forward ground
    // maps to view space without a mirror image.
    const double a = rotationY() * M_PI / 180.0;
    const QVector3D forward(float(std::sin(a)), 0, float(std::cos(a)));
    const QVector3D right(float(std::cos(a)), 0, float(-std::sin(a)));
    const QVector3D c = position();
    return QMatrix4x4(right.x(), right.y(), right.z(), -QVector3D::dotProduct(right, c),
                      0, 1, 0, -c.y(),
                      -forward.x(), -forward.y(), -forward.z(), QVector3D::dotProduct(forward, c),
                      0, 0, 0, 1);
}
