#pragma once

#include <QGraphicsItem>
#include <memory>

class SymbolDefinition;

// One vector shape of a clip, replayed from its recorded picture at whatever scale it is shown.
class ShapeItem : public QGraphicsItem
{
public:
    ShapeItem(std::shared_ptr<const SymbolDefinition> symbol, int shape, QGraphicsItem *parent = nullptr);

    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    std::shared_ptr<const SymbolDefinition> m_symbol;
    int m_shape;
    QRectF m_bounds;
};
