#pragma once

#include <QGraphicsObject>
#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <optional>

// A node of the display tree: a container with a name, ordered children, scale that the
// width and height setters drive, and pointer signals delivered by the Stage (press, release,
// click, over, out), which bubble from the node under the pointer up through its ancestors.
class DisplayObject : public QGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(qreal scaleX READ scaleX WRITE setScaleX)
    Q_PROPERTY(qreal scaleY READ scaleY WRITE setScaleY)
    Q_PROPERTY(qreal scale READ scaleX WRITE setScale)
    Q_PROPERTY(qreal alpha READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal width READ width WRITE setWidth)
    Q_PROPERTY(qreal height READ height WRITE setHeight)
public:
    explicit DisplayObject(QGraphicsItem *parent = nullptr);
    ~DisplayObject() override;

    QString name() const { return objectName(); }
    void setName(const QString &name) { setObjectName(name); }

    // Children, in stacking order (index 0 is the bottom).
    void addChild(QGraphicsItem *child);
    void addChildAt(QGraphicsItem *child, int index);
    void removeChild(QGraphicsItem *child);
    void raiseToTop(QGraphicsItem *child);
    void setChildIndex(QGraphicsItem *child, int index);
    int childIndex(const QGraphicsItem *child) const;
    int numChildren() const;
    QGraphicsItem *childAt(int index) const;
    bool containsChild(const QGraphicsItem *child) const;
    // The direct child with that name, or null.
    QGraphicsObject *childByName(const QString &name) const;
    template <typename T> T *child(const QString &name) const { return qobject_cast<T *>(childByName(name)); }
    // The first descendant with that name (depth first), or null.
    QGraphicsObject *findDescendant(const QString &name) const;
    // Removes this node from its parent and from the scene; the caller keeps ownership.
    void removeFromParent();
    bool isOnStage() const { return scene() != nullptr; }

    // Scale applied before rotation and position.
    qreal scaleX() const { return m_scaleX; }
    qreal scaleY() const { return m_scaleY; }
    void setScaleX(qreal sx);
    void setScaleY(qreal sy);
    void setScale(qreal s); // both axes; hides QGraphicsItem::setScale on purpose

    // Clipping, in the node's own units. A clip rectangle cuts the node's descendants to it
    // when they are drawn (on screen and into images), hit-tested and measured: a mask. A
    // scroll rectangle clips the same way and also draws the rectangle's top-left corner at the
    // node's origin, so moving it scrolls the content under a window that stays in place.
    void setClipRect(const QRectF &rect);
    void setScrollRect(const QRectF &rect);
    void clearClipRect();
    bool hasClipRect() const { return m_clip.has_value(); }
    bool clipScrolls() const { return m_clip && m_clipScrolls; }
    QRectF clipRect() const { return m_clip.value_or(QRectF()); }

    // Bounds of the node and its shown descendants in its own coordinates (a hidden node
    // measures what it would show), cut to the node's clip rectangle when it has one.
    QRectF bounds() const;
    // The same as if the node had no clip rectangle (descendants' own clips still count).
    QRectF unclippedBounds() const;
    // Width and height in the parent's units; setting them scales the node.
    qreal width() const;
    qreal height() const;
    void setWidth(qreal w);
    void setHeight(qreal h);

    // Input. A node that is not mouseEnabled is never the target of a pointer event (its
    // children may be); with mouseChildren off the node is the target for hits on its children.
    bool mouseEnabled() const { return m_mouseEnabled; }
    void setMouseEnabled(bool on) { m_mouseEnabled = on; }
    bool mouseChildren() const { return m_mouseChildren; }
    void setMouseChildren(bool on) { m_mouseChildren = on; }
    bool buttonMode() const { return m_buttonMode; }
    void setButtonMode(bool on) { m_buttonMode = on; } // hand cursor while the pointer is over it
    // Press and release stop at this node instead of bubbling on to its ancestors (clicks
    // still bubble).
    bool stopsPointerPropagation() const { return m_stopsPropagation; }
    void setStopsPointerPropagation(bool on) { m_stopsPropagation = on; }
    // Plain images and shapes are never targets themselves; their container is.
    virtual bool isInteractive() const { return true; }

    // Draws the node and its visible descendants into a new image of the given size (and format:
    // Format_RGB32 for an opaque picture saves converting it later).
    QImage drawToImage(QSize size, const QTransform &transform = {}, QColor background = Qt::transparent,
                       QImage::Format format = QImage::Format_ARGB32_Premultiplied) const;
    // The same, drawn over what the image already shows.
    void drawOnto(QImage &image, const QTransform &transform = {}) const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Called by the Stage's pointer dispatch.
    void deliverPress(QPointF scenePos);
    void deliverRelease(QPointF scenePos);
    void deliverClick(QPointF scenePos);
    void deliverOver();
    void deliverOut();

signals:
    void pressed(QPointF scenePos);
    void released(QPointF scenePos);
    void clicked(QPointF scenePos);
    void pointerOver();
    void pointerOut();
    void addedToStage();
    void removedFromStage();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    virtual void onAddedToStage() {}
    virtual void onRemovedFromStage() {}

private:
    void updateTransform();
    void applyClip(std::optional<QRectF> rect, bool scrolls);

    qreal m_scaleX = 1;
    qreal m_scaleY = 1;
    bool m_mouseEnabled = true;
    bool m_mouseChildren = true;
    bool m_buttonMode = false;
    bool m_stopsPropagation = false;
    std::optional<QRectF> m_clip;
    bool m_clipScrolls = false;
};
