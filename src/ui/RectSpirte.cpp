/*
 * Splits a rectangle given in the parent's coordinates into a node position and a local rectangle
 * that starts at (0, 0).
 */
#include "RectSpirte.h"

RectSpirte::RectSpirte(std::optional<QRectF> rect, quint32 color, double alpha, QGraphicsItem *parent)
    : RectShape({}, Qt::transparent, parent)
{
    if (rect)
        draw(*rect, color, alpha);
}

void RectSpirte::draw(const QRectF &rect, quint32 color, double alpha)
{
    // The mask keeps the low 24 bits, so the opacity comes from alpha alone.
    QColor fill = QColor::fromRgb(color & 0xFFFFFF);
    fill.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    setRect(QRectF(0, 0, rect.width(), rect.height()));
    setColor(fill);
    setPos(rect.topLeft());
}

void RectSpirte::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // A transparent hit area costs nothing to draw.
    if (color().alpha() > 0)
        RectShape::paint(painter, option, widget);
}
