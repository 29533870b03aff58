/*
 * Draws the image unscaled at the node's origin, leaving scale to the painter's transform.
 */
#include "Gpu2DImage.h"

#include <QPainter>

void Gpu2DImage::paintContent(QPainter *painter) const
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QPointF(0, 0), m_image);
}
