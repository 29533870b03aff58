/*
 * Keeps a widget in step with one display node: each ticker frame runs refresh(), which finds the
 * node's view, works out the visible area and hides the widget unless another visible widget of
 * that view overlaps it. When shown, drawNode() renders the bare node, and finish() adds shadow
 * and opacity only if that picture or the lookKey() string has changed; paintEvent() just copies
 * the stored result. Mouse events go the other way, resent by forward() to the view's viewport.
 * drawNode(), finish() and lookKey() use the node unchecked, so they rely on refresh() having
 * found a view first.
 */
#include "NativeOverlay.h"

#include "DisplayObject.h"
#include "NodeBounds.h"
#include "NodePainter.h"
#include "platform/io/Ticker.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// A missing effect, an effect of another kind and a disabled shadow all give null, so callers
// treat them alike.
const QGraphicsDropShadowEffect *shadowOf(const DisplayObject *node)
{
    auto *effect = qobject_cast<const QGraphicsDropShadowEffect *>(node->graphicsEffect());
    return effect && effect->isEnabled() ? effect : nullptr;
}

// The node's picture with the same drop shadow the scene gives it: drawn by a scene of its
// own, so the shadow is Qt's, not a copy of it.
QImage withShadow(const QImage &picture, const QGraphicsDropShadowEffect &like)
{
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(QPixmap::fromImage(picture));
    // A new effect with copied settings is needed because an effect belongs to one item at a time:
    // installing the node's own here would take it off the node.
    auto *shadow = new QGraphicsDropShadowEffect;
    shadow->setOffset(like.offset());
    shadow->setBlurRadius(like.blurRadius());
    shadow->setColor(like.color());
    item->setGraphicsEffect(shadow);
    QImage result(picture.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // Equal source and target rectangles keep the scale at 1:1; by default the scene's whole
    // extent, shadow included, would be fitted into the image.
    scene.render(&painter, QRectF(result.rect()), QRectF(result.rect()));
    return result;
}

} // namespace

NativeOverlay::NativeOverlay(DisplayObject *node) : m_node(node)
{
    setObjectName(QStringLiteral("native_overlay"));
    // Nothing of its own is painted: where the node draws nothing, what lies beneath shows.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    hide();
    // Until refresh() first finds a view the overlay has no parent to delete it, so its lifetime
    // is tied to the node.
    connect(node, &QObject::destroyed, this, &QObject::deleteLater);
    connect(&Ticker::instance(), &Ticker::frame, this, &NativeOverlay::refresh);
}

bool NativeOverlay::isOverlay(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (qobject_cast<const NativeOverlay *>(at))
            return true;
    }
    return false;
}

QGraphicsView *NativeOverlay::hostView() const
{
    if (!m_node || !m_node->scene() || m_node->scene()->views().isEmpty())
        return nullptr;
    return m_node->scene()->views().constFirst();
}

// The children's geometry and area are both in the view's coordinates. Other overlays do not count
// as cover, so two that overlap cannot keep each other shown.
bool NativeOverlay::isCovered(const QGraphicsView *view, const QRect &area) const
{
    for (const QObject *child : view->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (!widget || widget == view->viewport() || isOverlay(widget) || !widget->isVisible())
            continue;
        if (widget->geometry().intersects(area))
            return true;
    }
    return false;
}

void NativeOverlay::refresh()
{
    QGraphicsView *view = hostView();
    // A view is found only when the node and its scene exist, so the node is read after that check
    // and may be used freely below.
    const bool shown = view && m_node->isVisible() && m_node->effectiveOpacity() > 0;
    const QRectF visible = shown ? NodeBounds::visibleInScene(m_node) : QRectF();
    if (visible.isEmpty()) {
        hide();
        return;
    }
    if (parentWidget() != view)
        setParent(view); // hidden until shown below
    // The node's bounds on the view, with room for its shadow.
    int margin = 0;
    // Blur radius plus the larger offset, rounded up, on every side: blur 10 with offsets 3 and -4
    // gives a margin of 14.
    if (const QGraphicsDropShadowEffect *shadow = shadowOf(m_node))
        margin = int(std::ceil(shadow->blurRadius() + std::max(std::abs(shadow->xOffset()), std::abs(shadow->yOffset()))));
    const QPoint viewportAt = view->viewport()->pos();
    QRect area = view->mapFromScene(visible).boundingRect().adjusted(-margin, -margin, margin, margin);
    // Mapping from the scene gives viewport coordinates, so the cut to the viewport comes first;
    // the shift then gives view coordinates, which the overlay's geometry needs as a child of the
    // view.
    area = area.intersected(view->viewport()->rect()).translated(viewportAt);
    if (area.isEmpty() || !isCovered(view, area)) {
        hide();
        return;
    }
    const QImage picture = drawNode(area.translated(-viewportAt));
    const QString look = lookKey();
    if (geometry() != area)
        setGeometry(area);
    // The comparison uses the unfinished picture, so the costly shadow pass is skipped when
    // neither the pixels nor the look changed.
    if (picture != m_picture || look != m_look) {
        m_picture = picture;
        m_look = look;
        m_image = finish(picture);
        update();
    }
    if (!isVisible())
        show();
    // Above every other widget of the view: one raised later (a web view showing again) would
    // cover the node once more.
    const QObjectList &siblings = view->children();
    // Later entries in the child list are stacked higher. Overlays are skipped, or two of them
    // would raise themselves over each other every frame. The loop must stop after raise(), which
    // reorders the very list being walked.
    for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
        const auto *widget = qobject_cast<const QWidget *>(siblings[i]);
        if (widget && widget->isVisible() && !isOverlay(widget)) {
            raise();
            break;
        }
    }
}

QImage NativeOverlay::drawNode(const QRect &area) const
{
    const QGraphicsView *view = hostView();
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHints(view->renderHints());
        // Node to scene, scene to viewport, then the area's corner to pixel (0, 0): a node origin
        // at viewport point (120, 50) with an area starting at (100, 40) lands on pixel (20, 10).
        painter.setTransform(m_node->sceneTransform() * view->viewportTransform()
                             * QTransform::fromTranslate(-area.x(), -area.y()));
        NodePainter::paintTree(&painter, m_node);
    }
    return picture;
}

QString NativeOverlay::lookKey() const
{
    // Effective opacity includes the ancestors', so fading a parent also refreshes the picture.
    QString key = QString::number(m_node->effectiveOpacity());
    if (const QGraphicsDropShadowEffect *shadow = shadowOf(m_node)) {
        key += QStringLiteral(" %1 %2 %3 %4").arg(shadow->xOffset()).arg(shadow->yOffset()).arg(shadow->blurRadius())
                   .arg(shadow->color().rgba());
    }
    return key;
}

QImage NativeOverlay::finish(const QImage &picture) const
{
    QImage shown = picture;
    // The shadow goes on before the fade, so both fade together as one picture.
    if (const QGraphicsDropShadowEffect *shadow = shadowOf(m_node))
        shown = withShadow(picture, *shadow);
    const double opacity = m_node->effectiveOpacity();
    if (opacity >= 1)
        return shown;
    QImage faded(shown.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, shown);
    return faded;
}

void NativeOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

void NativeOverlay::forward(QMouseEvent *event)
{
    event->accept();
    QGraphicsView *view = hostView();
    if (!view)
        return;
    // The stage's own input path: the view's viewport, at the same point of the window.
    QWidget *viewport = view->viewport();
    // Going through global coordinates gives the right viewport point wherever the overlay sits
    // within the view.
    const QPointF local = viewport->mapFromGlobal(event->globalPosition());
    QMouseEvent copy(event->type(), local, local, event->globalPosition(), event->button(), event->buttons(),
                     event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(viewport, &copy);
    setCursor(viewport->cursor()); // the hand over a button
}

void NativeOverlay::mousePressEvent(QMouseEvent *event) { forward(event); }

void NativeOverlay::mouseMoveEvent(QMouseEvent *event) { forward(event); }

void NativeOverlay::mouseReleaseEvent(QMouseEvent *event) { forward(event); }

void NativeOverlay::mouseDoubleClickEvent(QMouseEvent *event) { forward(event); }
