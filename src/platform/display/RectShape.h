/*
 * Declares a display node whose single stored rectangle is both its reported bounds and the area
 * it paints.
 */
#pragma once

#include "DisplayObject.h"

#include <QColor>

// A filled rectangle in its own coordinates (backdrops, hit areas, bars).
class RectShape : public DisplayObject
{
    Q_OBJECT
public:
    explicit RectShape(QRectF rect = {}, QColor color = Qt::black, QGraphicsItem *parent = nullptr);

    QRectF rect() const { return m_rect; }
    void setRect(QRectF rect);
    QColor color() const { return m_color; }
    void setColor(QColor color);

    bool isInteractive() const override { return false; }
    // No margin is added because paint() fills without an outline.
    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QRectF m_rect;
    QColor m_color;
};
