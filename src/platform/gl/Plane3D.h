#pragma once

#include "TexturedRect3D.h"

// A flat horizontal textured square or rectangle, centred on its position: width along x,
// height along z, the image's top edge towards higher z.
class Plane3D : public TexturedRect3D
{
    Q_OBJECT
public:
    using TexturedRect3D::TexturedRect3D;
};
