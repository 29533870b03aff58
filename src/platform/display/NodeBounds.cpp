/*
 * Measures and clips items by walking the item tree. local() works downwards, uniting an item's
 * own box with its children's boxes mapped into its coordinates, while ancestorClip() and
 * insideAncestorClips() walk up through the parents. visibleInScene() joins the two directions by
 * cutting the local bounds, mapped to the scene, to the ancestors' clips.
 */
#include "NodeBounds.h"

#include <QGraphicsItem>

#include <algorithm>

namespace NodeBounds {

std::optional<QPainterPath> ownClip(const QGraphicsItem *item)
{
    if (!(item->flags() & QGraphicsItem::ItemClipsChildrenToShape))
        return std::nullopt;
    return item->shape();
}

QRectF local(const QGraphicsItem *item, bool withOwnClip)
{
    // An item flagged as having no contents adds no box of its own, so a plain container is
    // measured by its children alone.
    QRectF rect = (item->flags() & QGraphicsItem::ItemHasNoContents) ? QRectF() : item->boundingRect();
    for (QGraphicsItem *child : item->childItems()) {
        // Visible within the item: a hidden node measures what it would show.
        if (!child->isVisibleTo(item))
            continue;
        const QRectF childRect = local(child);
        if (childRect.isNull())
            continue;
        const QRectF mapped = child->itemTransform(item).mapRect(childRect);
        rect = rect.isNull() ? mapped : rect.united(mapped);
    }
    if (const auto clip = ownClip(item); withOwnClip && clip && !rect.isNull()) {
        const QRectF area = clip->boundingRect();
        rect = rect.intersected(area);
        // Content wholly outside the clip measures as an empty box at the clip's corner.
        if (rect.isNull())
            rect = QRectF(area.topLeft(), QSizeF(0, 0));
    }
    return rect;
}

std::optional<QRectF> ancestorClip(const QGraphicsItem *item)
{
    std::optional<QRectF> area;
    for (const QGraphicsItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (const auto clip = ownClip(at)) {
            // Each clip is reduced to its bounding box in the scene, so the running intersection
            // stays a plain rectangle.
            const QRectF scene = at->sceneTransform().mapRect(clip->boundingRect());
            area = area ? area->intersected(scene) : scene;
        }
    }
    return area;
}

QRectF visibleInScene(const QGraphicsItem *item)
{
    const QRectF rect = item->sceneTransform().mapRect(local(item));
    const auto clip = ancestorClip(item);
    if (!clip)
        return rect;
    const QRectF shown = rect.intersected(*clip);
    if (!shown.isNull())
        return shown;
    // Clipped away: an empty box on the clip's edge nearest to where the item lies.
    const QPointF corner(std::clamp(rect.left(), clip->left(), clip->right()), std::clamp(rect.top(), clip->top(), clip->bottom()));
    return QRectF(corner, QSizeF(0, 0));
}

bool insideAncestorClips(const QGraphicsItem *item, QPointF scenePos)
{
    for (const QGraphicsItem *at = item->parentItem(); at; at = at->parentItem()) {
        // The point is mapped back into each ancestor's own coordinates, so a rotated or scaled
        // clip is tested by its exact path.
        if (const auto clip = ownClip(at); clip && !clip->contains(at->sceneTransform().inverted().map(scenePos)))
            return false;
    }
    return true;
}

} // namespace NodeBounds
