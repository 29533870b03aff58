/*
 * Fills one rectangle with one colour. A new rectangle is announced to the scene before it is
 * stored; a new colour leaves the bounds alone and needs only a repaint.
 */
#include "RectShape.h"

#include <QPainter>

RectShape::RectShape(QRectF rect, QColor color, QGraphicsItem *parent)
    : DisplayObject(parent), m_rect(rect), m_color(color)
{
    setFlag(ItemHasNoContents, false);
}

void RectShape::setRect(QRectF rect)
{
    prepareGeometryChange();
    m_rect = rect;
}

void RectShape::setColor(QColor color)
{
    m_color = color;
    update();
}

void RectShape::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->fillRect(m_rect, m_color);
}
