#pragma once

#include "platform/display/RectShape.h"

#include <optional>

// A display node that draws one filled rectangle, colour 0xRRGGBB at an opacity of its own.
// Unlike a plain RectShape it is a pointer target itself, even when fully transparent: an
// invisible RectSpirte is the usual hit area or blocker.
class RectSpirte : public RectShape
{
    Q_OBJECT
public:
    explicit RectSpirte(std::optional<QRectF> rect = std::nullopt, quint32 color = 0, double alpha = 0,
                        QGraphicsItem *parent = nullptr);

    // Clears the drawing, fills (0, 0, rect size) and moves the node to rect's position.
    void draw(const QRectF &rect, quint32 color = 0, double alpha = 0);

    bool isInteractive() const override { return true; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};
