/*
 * Draws a black dot centred on the item's origin and keeps its text in a child item that moves
 * with it.
 */
#include "TrackPoint.h"

#include <QGraphicsSimpleTextItem>
#include <QPainter>

TrackPoint::TrackPoint(const QString &label, std::optional<QPointF> point)
    : m_label(new QGraphicsSimpleTextItem(this))
{
    // Qt skips paint() while this flag is set, so the dot needs it cleared.
    setFlag(ItemHasNoContents, false);
    m_label->setBrush(Qt::black);
    m_label->setPos(8, 11);
    update(label, point);
}

void TrackPoint::update(const QString &label, std::optional<QPointF> point)
{
    if (!label.isEmpty())
        m_label->setText(label);
    if (point)
        setPos(*point);
}

QString TrackPoint::label() const
{
    return m_label->text();
}

QRectF TrackPoint::boundingRect() const
{
    // Must enclose the circle from paint(): radius 3 around the origin.
    return QRectF(-3, -3, 6, 6);
}

void TrackPoint::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    painter->drawEllipse(QPointF(0, 0), 3, 3);
}
