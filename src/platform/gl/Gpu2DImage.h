/*
 * An image node that takes its unscaled size from the image it holds. Disposing empties only the
 * image: the node stays in its tree with size 0.
 */
#pragma once

#include "Gpu2DNode.h"

#include <QImage>

// An image of the GPU 2D layer.
class Gpu2DImage : public Gpu2DNode
{
    Q_OBJECT
public:
    explicit Gpu2DImage(QImage image, QObject *parent = nullptr) : Gpu2DNode(parent), m_image(std::move(image)) {}

    const QImage &image() const { return m_image; }
    double contentWidth() const override { return m_image.width(); }
    double contentHeight() const override { return m_image.height(); }
    void dispose() { m_image = QImage(); }

protected:
    void paintContent(QPainter *painter) const override;

private:
    QImage m_image;
};
