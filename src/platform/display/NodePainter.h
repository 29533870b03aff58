#pragma once

#include <QGraphicsItem>
#include <QPainter>

// Paints an item and its visible descendants with a painter, in the item's own coordinates
// mapped through the painter's current transform. Used to draw a subtree into an image.
namespace NodePainter {
void paintTree(QPainter *painter, const QGraphicsItem *item);
}
