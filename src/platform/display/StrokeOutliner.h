#pragma once

#include <QPicture>

// A recorded picture redrawn with every see-through stroke as a filled outline of the stroke.
// The GPU paint engine, in a window without a stencil buffer, fills paths as triangles but
// would draw a see-through stroke (kept from blending twice where it overlaps itself through
// the stencil) as its whole bounding box. A filled outline looks the same and needs no stencil.
class StrokeOutliner
{
public:
    // The same picture when it has no see-through stroke.
    static QPicture outlined(const QPicture &picture);
};
