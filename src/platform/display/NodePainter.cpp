/*
 * Draws a subtree by calling each item's paint() directly, without the scene's own rendering, so
 * graphics effects such as shadows are not applied. paintTree() handles the starting item, with
 * the GPU frame beneath it where that applies, and paintItem() recurses through the descendants,
 * carrying the transform and the opacity down.
 */
#include "NodePainter.h"

#include "NodeBounds.h"
#include "Stage.h"
#include "platform/gl/Stage3DManager.h"
#include "platform/gl/Stage3DProxy.h"

#include <QStyleOptionGraphicsItem>

namespace {

// base maps the item's own coordinates to the painter's device and replaces the current transform.
// Opacity multiplies on the way down: 0.5 inside 0.5 draws at 0.25. A hidden or fully transparent
// item ends the walk for its whole subtree.
void paintItem(QPainter *painter, QGraphicsItem *item, const QTransform &base, qreal opacity)
{
    if (!item->isVisible())
        return;
    const qreal alpha = opacity * item->opacity();
    if (alpha <= 0)
        return;
    painter->save();
    painter->setTransform(base);
    painter->setOpacity(alpha);
    if (!(item->flags() & QGraphicsItem::ItemHasNoContents)) {
        QStyleOptionGraphicsItem option;
        option.exposedRect = item->boundingRect();
        option.rect = option.exposedRect.toAlignedRect();
        item->paint(painter, &option, nullptr);
    }
    // Set after the item's own paint(), so it cuts only the children; intersecting keeps the outer
    // clips in force.
    if (const auto clip = NodeBounds::ownClip(item))
        painter->setClipPath(*clip, Qt::IntersectClip);
    for (QGraphicsItem *child : item->childItems()) {
        const QTransform childTransform = child->itemTransform(item) * base;
        paintItem(painter, child, childTransform, alpha);
    }
    painter->restore();
}

// The stage's root and its screens lie over the 3D scene while the GPU slot is shown: the
// slot's last frame is drawn first, in stage coordinates.
void drawGpuFrame(QPainter *painter, QGraphicsItem *item)
{
    auto *stage = qobject_cast<Stage *>(item->scene());
    if (!stage || (item != stage->root() && item->parentItem() != stage->root()))
        return;
    Stage3DProxy *proxy = Stage3DManager::proxyOf(stage);
    if (!proxy || !proxy->visible())
        return;
    const QImage frame = proxy->frameImage();
    if (frame.isNull())
        return;
    painter->save();
    // The frame is in stage coordinates but the painter is in the item's, so the inverse scene
    // transform comes first.
    painter->setTransform(item->sceneTransform().inverted() * painter->transform());
    painter->drawImage(QRectF(0, 0, stage->stageWidth(), stage->stageHeight()), frame);
    painter->restore();
}

} // namespace

void NodePainter::paintTree(QPainter *painter, const QGraphicsItem *item)
{
    // The root is drawn in its own coordinates: its own transform and opacity are left out.
    auto *root = const_cast<QGraphicsItem *>(item);
    if (!root->isVisible())
        return;
    // Read before anything changes the painter, since every child's absolute transform is built on
    // it.
    const QTransform base = painter->transform();
    painter->save();
    drawGpuFrame(painter, root);
    if (!(root->flags() & QGraphicsItem::ItemHasNoContents)) {
        QStyleOptionGraphicsItem option;
        option.exposedRect = root->boundingRect();
        root->paint(painter, &option, nullptr);
    }
    if (const auto clip = NodeBounds::ownClip(root))
        painter->setClipPath(*clip, Qt::IntersectClip);
    for (QGraphicsItem *child : root->childItems())
        paintItem(painter, child, child->itemTransform(root) * base, 1.0);
    painter->restore();
}
