/*
 * Strokes a list of points as a line. The bounds, the hit shape and the painting all treat fewer
 * than two points as nothing to show.
 */
#include "PolylineShape.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

PolylineShape::PolylineShape(QGraphicsItem *parent) : DisplayObject(parent)
{
    setFlag(ItemHasNoContents, false);
}

void PolylineShape::clear()
{
    // Must come before the change, while boundingRect() still gives the old area the scene has to
    // clear.
    prepareGeometryChange();
    m_points.clear();
}

void PolylineShape::setLine(double width, QColor color)
{
    prepareGeometryChange();
    m_width = width;
    m_color = color;
}

void PolylineShape::setPoints(const QPolygonF &points)
{
    prepareGeometryChange();
    m_points = points;
}

QRectF PolylineShape::boundingRect() const
{
    if (m_points.size() < 2)
        return {};
    // Half the line width plus 1 on each side: a width of 4 pads by 3.
    const double pad = m_width / 2 + 1;
    return m_points.boundingRect().adjusted(-pad, -pad, pad, pad);
}

QPainterPath PolylineShape::shape() const
{
    QPainterPath path;
    if (m_points.size() < 2)
        return path;
    path.addPolygon(m_points);
    QPainterPathStroker stroker;
    stroker.setWidth(m_width);
    return stroker.createStroke(path);
}

void PolylineShape::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_points.size() < 2)
        return;
    QPen pen(m_color, m_width);
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(m_points);
}
