#pragma once

#include <QRectF>

class DisplayObject;

// Scale and place a display object in a space, relative to the origin of the object's parent
// (the space's own position is not used). Sizes are those of the object's bounds at scale 1.

// Cover: scales uniformly until the space is filled and centres the object's content, wherever
// its origin lies; the overflow is cut equally on both sides.
void fillArea(DisplayObject *object, const QRectF &space);
// Contain: scales uniformly until the object fits and centres its box (no correction for
// content that lies off its origin).
void fitArea(DisplayObject *object, const QRectF &space);
