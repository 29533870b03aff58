#pragma once

#include "platform/display/DisplayObject.h"

// One page dot of a Swiper: a white disc (full) or a white ring (empty) of the given radius,
// centred on its origin.
class SwipeCircle : public DisplayObject
{
    Q_OBJECT
public:
    explicit SwipeCircle(double circle_size, QGraphicsItem *parent = nullptr);

    void full_circle();
    void emtpy_circle();
    bool isFull() const { return m_full; }
    double radius() const { return m_radius; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    double m_radius;
    bool m_full = false;
};
