#include "ShapeItem.h"

#include "SymbolDefinition.h"

#include <QPainter>

ShapeItem::ShapeItem(std::shared_ptr<const SymbolDefinition> symbol, int shape, QGraphicsItem *parent)
    : QGraphicsItem(parent), m_symbol(std::move(symbol)), m_shape(shape), m_bounds(m_symbol->def().shapes[shape].bounds)
{
}

void ShapeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawPicture(0, 0, m_symbol->picture(m_shape));
}
