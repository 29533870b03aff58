#pragma once

#include "TexturedRect3D.h"

// A billboard: a textured rectangle centred on its position that always faces the camera,
// its size scaled by the node's scale.
class Sprite3D : public TexturedRect3D
{
    Q_OBJECT
public:
    using TexturedRect3D::TexturedRect3D;
};
