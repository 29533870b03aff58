#pragma once

#include "Object3D.h"

class TextureMaterial;

// A textured rectangle centred on its position; its kind (Plane3D, Sprite3D) says how the
// view turns it.
class TexturedRect3D : public Object3D
{
    Q_OBJECT
public:
    TexturedRect3D(TextureMaterial *material, double width, double height, QObject *parent = nullptr)
        : Object3D(parent), m_material(material), m_width(width), m_height(height) {}

    TextureMaterial *material() const { return m_material; }
    double width() const { return m_width; }
    double height() const { return m_height; }

private:
    TextureMaterial *m_material;
    double m_width;
    double m_height;
};
