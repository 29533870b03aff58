#pragma once

#include "DisplayObject.h"

#include <QColor>
#include <QPolygonF>

// An open or closed line through points, in its own coordinates (outlines, guide lines).
// Its width is in device pixels whatever the node's scale.
class PolylineShape : public DisplayObject
{
    Q_OBJECT
public:
    explicit PolylineShape(QGraphicsItem *parent = nullptr);

    void clear();
    void setLine(double width, QColor color);
    void setPoints(const QPolygonF &points);
    QPolygonF points() const { return m_points; }
    double lineWidth() const { return m_width; }
    QColor lineColor() const { return m_color; }

    bool isInteractive() const override { return false; }
    QRectF boundingRect() const override;
    // Only the line itself is hit, not the area it encloses.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QPolygonF m_points;
    double m_width = 1;
    QColor m_color = Qt::black;
};
