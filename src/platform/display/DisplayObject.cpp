/*
 * Builds a tree of display nodes on QGraphicsObject, with clipping, child order by index, a scale
 * for each axis, drawing to an image and pointer signals. Scales and scroll corner share one
 * transform, which updateTransform() rebuilds whole from the stored fields whenever one of them
 * changes. addChild() and removeChild() also bring a child into the scene or take it out;
 * itemChange() notices this and tells the subclass first, then the listeners.
 */
#include "DisplayObject.h"

#include "NodeBounds.h"
#include "NodePainter.h"

#include <QGraphicsScene>
#include <QPainter>

DisplayObject::DisplayObject(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    // A plain node only groups its children; a subclass that paints must clear this flag.
    setFlag(ItemHasNoContents, true);
    // The scene's own mouse presses pass the node by; its pointer signals come from the deliver
    // functions.
    setAcceptedMouseButtons(Qt::NoButton);
}

DisplayObject::~DisplayObject() = default;

QRectF DisplayObject::boundingRect() const
{
    // A clipping node is as large as its clip, so that the scene looks inside it for its
    // children; it still draws nothing of its own and is never hit itself (Stage::targetAt).
    return m_clip.value_or(QRectF());
}

QPainterPath DisplayObject::shape() const
{
    // ItemClipsChildrenToShape cuts children to this shape, so a clip must win even where a
    // subclass has a bounding box of its own.
    if (!m_clip)
        return QGraphicsObject::shape();
    QPainterPath path;
    path.addRect(*m_clip);
    return path;
}

void DisplayObject::setClipRect(const QRectF &rect)
{
    applyClip(rect, false);
}

void DisplayObject::setScrollRect(const QRectF &rect)
{
    applyClip(rect, true);
}

void DisplayObject::clearClipRect()
{
    applyClip(std::nullopt, false);
}

void DisplayObject::applyClip(std::optional<QRectF> rect, bool scrolls)
{
    if (rect == m_clip && scrolls == m_clipScrolls)
        return;
    // Only a scroll rectangle shifts the content. Going from no clip to a scroll rectangle at (30,
    // 10) changes the offset, a plain clip at (30, 10) does not.
    const bool offsetChanges = (m_clipScrolls && m_clip ? m_clip->topLeft() : QPointF())
                               != (scrolls && rect ? rect->topLeft() : QPointF());
    // The area the node covered before, so that uncovered pixels are redrawn too.
    const QRectF before = scene() ? sceneTransform().mapRect(bounds()) : QRectF();
    prepareGeometryChange();
    m_clip = rect;
    m_clipScrolls = scrolls;
    setFlag(ItemClipsChildrenToShape, rect.has_value());
    if (offsetChanges)
        updateTransform(); // moves every descendant: the scene repaints them
    if (scene())
        scene()->update(before.united(sceneTransform().mapRect(bounds())));
}

void DisplayObject::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) {}

void DisplayObject::addChild(QGraphicsItem *child)
{
    if (!child || child == this)
        return;
    // Adding a child again moves it to the top and leaves it in the scene.
    if (child->parentItem() == this) {
        raiseToTop(child);
        return;
    }
    // Leaving the old parent first takes the node out of its scene, so a move within one scene
    // still reports removal and then addition.
    if (auto *node = dynamic_cast<DisplayObject *>(child); node && node->parentItem())
        node->removeFromParent();
    child->setParentItem(this);
}

void DisplayObject::addChildAt(QGraphicsItem *child, int index)
{
    // The index counts with the child already in the list, so the last valid place is
    // numChildren() - 1.
    addChild(child);
    setChildIndex(child, index);
}

void DisplayObject::removeChild(QGraphicsItem *child)
{
    if (!child || child->parentItem() != this)
        return;
    child->setParentItem(nullptr);
    // Without a parent the child would stay in the scene as a top-level item. It is not deleted:
    // the caller must keep or delete it.
    if (child->scene())
        child->scene()->removeItem(child);
}

void DisplayObject::removeFromParent()
{
    // A parent that is no DisplayObject, or no parent at all, is handled by the lines after this
    // block.
    if (auto *parent = dynamic_cast<DisplayObject *>(parentItem())) {
        parent->removeChild(this);
        return;
    }
    setParentItem(nullptr);
    if (scene())
        scene()->removeItem(this);
}

void DisplayObject::raiseToTop(QGraphicsItem *child)
{
    setChildIndex(child, numChildren() - 1);
}

// Index 0 is the bottom, and an index out of range is clamped. With A B C D, moving D to 1 gives A
// D B C; moving A to 2 puts B and then C below it, giving B C A D.
void DisplayObject::setChildIndex(QGraphicsItem *child, int index)
{
    QList<QGraphicsItem *> kids = childItems();
    const int from = kids.indexOf(child);
    if (from < 0)
        return;
    index = std::clamp(index, 0, int(kids.size()) - 1);
    if (index == from)
        return;
    if (index < from) {
        child->stackBefore(kids[index]);
        return;
    }
    // Moving up: every sibling between the old and the new place goes below the child, in order.
    for (int i = from + 1; i <= index; ++i)
        kids[i]->stackBefore(child);
}

int DisplayObject::childIndex(const QGraphicsItem *child) const
{
    // Gives -1 for an item that is not a direct child.
    return int(childItems().indexOf(const_cast<QGraphicsItem *>(child)));
}

int DisplayObject::numChildren() const
{
    return int(childItems().size());
}

QGraphicsItem *DisplayObject::childAt(int index) const
{
    const QList<QGraphicsItem *> kids = childItems();
    return index >= 0 && index < kids.size() ? kids[index] : nullptr;
}

bool DisplayObject::containsChild(const QGraphicsItem *child) const
{
    return child && child->parentItem() == this;
}

QGraphicsObject *DisplayObject::childByName(const QString &name) const
{
    for (QGraphicsItem *item : childItems()) {
        if (QGraphicsObject *object = item->toGraphicsObject(); object && object->objectName() == name)
            return object;
    }
    return nullptr;
}

// Searches depth first: a child and everything below it come before the next sibling, so of two
// equal names the earlier branch wins. Items that are not DisplayObjects are not searched inside.
QGraphicsObject *DisplayObject::findDescendant(const QString &name) const
{
    for (QGraphicsItem *item : childItems()) {
        QGraphicsObject *object = item->toGraphicsObject();
        if (!object)
            continue;
        if (object->objectName() == name)
            return object;
        if (auto *node = qobject_cast<DisplayObject *>(object)) {
            if (QGraphicsObject *found = node->findDescendant(name))
                return found;
        }
    }
    return nullptr;
}

void DisplayObject::setScaleX(qreal sx)
{
    // QGraphicsItem has a single scale for both axes, so the two factors are kept here and applied
    // through the transform.
    m_scaleX = sx;
    updateTransform();
}

void DisplayObject::setScaleY(qreal sy)
{
    m_scaleY = sy;
    updateTransform();
}

void DisplayObject::setScale(qreal s)
{
    m_scaleX = m_scaleY = s;
    updateTransform();
}

void DisplayObject::updateTransform()
{
    // A scroll rectangle's corner is drawn at the origin: shift before scaling.
    const QPointF offset = m_clip && m_clipScrolls ? m_clip->topLeft() : QPointF();
    // Qt applies the left factor first. With a scroll corner of (30, 10) and scale 2, the point
    // (35, 10) moves to (5, 0) and lands on (10, 0).
    setTransform(QTransform::fromTranslate(-offset.x(), -offset.y()) * QTransform::fromScale(m_scaleX, m_scaleY));
}


QRectF DisplayObject::bounds() const
{
    return NodeBounds::local(this);
}

QRectF DisplayObject::unclippedBounds() const
{
    return NodeBounds::local(this, false);
}

qreal DisplayObject::width() const
{
    // A mirrored node has a negative scale but still a positive width.
    return bounds().width() * std::abs(m_scaleX);
}

qreal DisplayObject::height() const
{
    return bounds().height() * std::abs(m_scaleY);
}

void DisplayObject::setWidth(qreal w)
{
    // The new factor replaces the old one: 80 units wide and asked for 200 gives 2.5. A node
    // without width keeps its scale, as no factor could give it one.
    const qreal own = bounds().width();
    if (own > 0)
        setScaleX(w / own);
}

void DisplayObject::setHeight(qreal h)
{
    const qreal own = bounds().height();
    if (own > 0)
        setScaleY(h / own);
}

QImage DisplayObject::drawToImage(QSize size, const QTransform &transform, QColor background, QImage::Format format) const
{
    QImage image(size, format);
    image.fill(background);
    drawOnto(image, transform);
    return image;
}

// Paints over what the image already holds, which is how drawToImage() keeps its background behind
// the tree.
void DisplayObject::drawOnto(QImage &image, const QTransform &transform) const
{
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.setTransform(transform);
    NodePainter::paintTree(&painter, this);
}

void DisplayObject::deliverPress(QPointF scenePos) { emit pressed(scenePos); }
void DisplayObject::deliverRelease(QPointF scenePos) { emit released(scenePos); }
void DisplayObject::deliverClick(QPointF scenePos) { emit clicked(scenePos); }
void DisplayObject::deliverOver() { emit pointerOver(); }
void DisplayObject::deliverOut() { emit pointerOut(); }

QVariant DisplayObject::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Sent after the change, with a null scene when the node has left. The hook runs before the
    // signal, so the subclass has reacted by the time listeners hear of it.
    if (change == ItemSceneHasChanged) {
        if (value.value<QGraphicsScene *>()) {
            onAddedToStage();
            emit addedToStage();
        } else {
            onRemovedFromStage();
            emit removedFromStage();
        }
    }
    return QGraphicsObject::itemChange(change, value);
}
