/*
 * Draws one image unscaled from the node's origin; the constructor and dispose() both go through
 * setImage(), the latter with a null image.
 */
#include "Bitmap.h"

#include <QPainter>

Bitmap::Bitmap(QImage image, QGraphicsItem *parent) : DisplayObject(parent)
{
    setFlag(ItemHasNoContents, false);
    setImage(std::move(image));
}

void Bitmap::setImage(QImage image)
{
    // The bounding box follows the image size, so the scene must hear of it before m_image
    // changes.
    prepareGeometryChange();
    m_image = std::move(image);
    update();
}

void Bitmap::setSmoothing(bool on)
{
    m_smoothing = on;
    update();
}

void Bitmap::dispose()
{
    setImage(QImage());
}

QRectF Bitmap::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_image.size());
}

void Bitmap::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, m_smoothing);
    painter->drawImage(QPointF(0, 0), m_image);
}
