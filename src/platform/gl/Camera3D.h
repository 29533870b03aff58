#pragma once

#include "Object3D.h"

#include <QMatrix4x4>

// A perspective camera that looks horizontally along its heading. The field of view is
// vertical, in degrees.
class Camera3D : public Object3D
{
    Q_OBJECT
public:
    explicit Camera3D(QObject *parent = nullptr) : Object3D(parent) {}

    double fieldOfView = 60;
    double nearPlane = 1;
    double farPlane = 10000;

    QMatrix4x4 projection(double aspect) const;
    // World to view space (right-handed view space, looking along -z).
    QMatrix4x4 viewMatrix() const;
};
