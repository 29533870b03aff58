/*
 * Keeps a tree of nodes, passes the layer down it and paints each node beneath its children.
 */
#include "Gpu2DNode.h"

#include <QPainter>

Gpu2DNode::Gpu2DNode(QObject *parent) : QObject(parent) {}

Gpu2DNode::~Gpu2DNode() = default;

void Gpu2DNode::addChild(Gpu2DNode *child)
{
    child->setParent(this);
    m_children.push_back(child);
    if (m_layer)
        child->joinLayer(m_layer);
}

void Gpu2DNode::joinLayer(Gpu2DLayer *layer)
{
    if (m_layer)
        return;
    // Set before the hook, so children added inside the hook join at once and the loop then passes
    // over them.
    m_layer = layer;
    onAddedToStage();
    for (Gpu2DNode *child : m_children)
        child->joinLayer(layer);
}

void Gpu2DNode::paintTree(QPainter *painter, double parentAlpha) const
{
    const double a = parentAlpha * alpha;
    if (!visible || a <= 0)
        return;
    painter->save();
    painter->translate(x, y);
    painter->scale(scaleX, scaleY);
    // Points go through these steps in reverse: with x 100, scaleX 2 and pivotX 10, content at 10
    // moves to 0 and lands on 100.
    painter->translate(-pivotX, -pivotY);
    painter->setOpacity(a);
    paintContent(painter);
    for (const Gpu2DNode *child : m_children)
        child->paintTree(painter, a);
    painter->restore();
}
