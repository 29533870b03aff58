#include "SwipeCircle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

SwipeCircle::SwipeCircle(double circle_size, QGraphicsItem *parent) : DisplayObject(parent), m_radius(circle_size)
{
    setFlag(ItemHasNoContents, false);
}

void SwipeCircle::full_circle()
{
    m_full = true;
    update();
}

void SwipeCircle::emtpy_circle()
{
    m_full = false;
    update();
}

QRectF SwipeCircle::boundingRect() const
{
    return QRectF(-m_radius, -m_radius, 2 * m_radius, 2 * m_radius);
}

void SwipeCircle::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xFFFFFF));
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), m_radius, m_radius);
    if (!m_full) {
        // A ring with the same outer radius, its line in proportion to the dot (2 of 7) so
        // it stays visible on a dot kept at its minimum size.
        const double inner = std::max(0.0, m_radius - 2 * m_radius / 7);
        path.addEllipse(QPointF(0, 0), inner, inner);
        path.setFillRule(Qt::OddEvenFill);
    }
    painter->drawPath(path);
    painter->restore();
}
