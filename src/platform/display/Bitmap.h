#pragma once

#include "DisplayObject.h"

#include <QImage>

// A still image on the display. Hit by its bounding box; never a pointer target itself (its
// container is). dispose() frees the pixels.
class Bitmap : public DisplayObject
{
    Q_OBJECT
public:
    explicit Bitmap(QImage image = {}, QGraphicsItem *parent = nullptr);

    const QImage &image() const { return m_image; }
    void setImage(QImage image);
    bool smoothing() const { return m_smoothing; }
    void setSmoothing(bool on);
    void dispose();

    bool isInteractive() const override { return false; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QImage m_image;
    bool m_smoothing = true;
};
