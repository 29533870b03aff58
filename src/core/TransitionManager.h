#pragma once

#include "TransitionType.h"

#include <QImage>

class DisplayObject;
class Stage;

// Starts animated switches and makes the still images they animate.
class TransitionManager
{
public:
    static TransitionType *transition(Bitmap *from, Bitmap *to, const TransitionFactory &type);
    // An image the size of the live stage, opaque white, with the object drawn in its own coordinates.
    static QImage bitmapDisplayObject(const Stage *stage, const DisplayObject *object);
    static TransitionType *currentTransition();
};
