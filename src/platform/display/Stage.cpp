#include "Stage.h"

#include "NodeBounds.h"

#include "platform/io/CallbackGuard.h"
#include "platform/io/Ticker.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QInputMethod>

Stage::Stage(QObject *parent) : QGraphicsScene(parent), m_root(new DisplayObject)
{
    // Display nodes move every frame; a linear scan beats keeping an index up to date.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    m_root->setName(QStringLiteral("root"));
    addItem(m_root);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            emit deactivated();
    });
    // An editable text field taking the focus asks for the platform's text input (the
    // on-screen keyboard on a touch device); leaving it puts that away again.
    connect(this, &QGraphicsScene::focusItemChanged, this, [](QGraphicsItem *now, QGraphicsItem *, Qt::FocusReason) {
        QInputMethod *input = QGuiApplication::inputMethod();
        if (now && (now->flags() & QGraphicsItem::ItemAcceptsInputMethod))
            input->show();
        else
            input->hide();
    });
}

Stage::~Stage() = default;

void Stage::setSize(QSizeF size)
{
    if (size == m_size)
        return;
    m_size = size;
    setSceneRect(QRectF(QPointF(0, 0), size));
    emit resized();
}

double Stage::frameRate() const
{
    return Ticker::instance().frameRate();
}

void Stage::setFrameRate(double fps)
{
    Ticker::instance().setFrameRate(fps);
}

DisplayObject *Stage::targetAt(QPointF pos) const
{
    for (QGraphicsItem *hit : items(pos, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        // Nodes that draw nothing (a clipping container) are never hit themselves; a point
        // that a clipping ancestor hides does not reach what lies under its clip.
        if (!hit->isVisible() || (hit->flags() & QGraphicsItem::ItemHasNoContents) || !NodeBounds::insideAncestorClips(hit, pos))
            continue;
        // The hit belongs to the innermost display node at or above it that can be a target
        // (plain pictures, shapes and texts belong to their container); an ancestor with
        // mouseChildren off takes it instead, the outermost such one. If that node takes no
        // presses, the hit is passed over and the search goes on beneath it: a press reaches
        // the topmost node under the point that takes presses, whatever their parents.
        DisplayObject *target = nullptr;
        for (QGraphicsItem *item = hit; item && item != m_root; item = item->parentItem()) {
            auto *node = dynamic_cast<DisplayObject *>(item);
            if (!node)
                continue;
            if (!target && node->isInteractive())
                target = node;
            if (!node->mouseChildren() && node != hit)
                target = node;
        }
        if (target && target->mouseEnabled())
            return target;
    }
    return nullptr;
}

Stage::Chain Stage::chainAt(QPointF pos) const
{
    Chain chain;
    for (QGraphicsItem *item = targetAt(pos); item; item = item->parentItem()) {
        if (auto *node = dynamic_cast<DisplayObject *>(item))
            chain.append(node);
    }
    return chain;
}

void Stage::pointerPress(QPointF pos)
{
    CallbackGuard::run("a press", [this, pos] { dispatchPress(pos); });
}

void Stage::dispatchPress(QPointF pos)
{
    emit pointerDown(pos);
    m_pressChain = chainAt(pos);
    // A touch arrives without moving there first: the pointer is now over what it presses,
    // so sliding off later reports out.
    updateHover(m_pressChain);
    const Chain chain = m_pressChain;
    for (const auto &node : chain) {
        if (!node)
            continue;
        node->deliverPress(pos);
        if (node && node->stopsPointerPropagation())
            break;
    }
}

void Stage::pointerMove(QPointF pos)
{
    CallbackGuard::run("a pointer move", [this, pos] {
        emit pointerMoved(pos);
        updateHover(chainAt(pos));
    });
}

void Stage::pointerRelease(QPointF pos)
{
    CallbackGuard::run("a release", [this, pos] { dispatchRelease(pos); });
}

void Stage::dispatchRelease(QPointF pos)
{
    emit pointerUp(pos);
    const Chain released = chainAt(pos);
    const Chain pressedChain = m_pressChain;
    m_pressChain.clear();
    for (const auto &node : released) {
        if (!node)
            continue;
        node->deliverRelease(pos);
        if (node && node->stopsPointerPropagation())
            break;
    }
    // A click goes to every node that took both the press and the release, innermost first.
    for (const auto &node : pressedChain) {
        if (node && released.contains(node))
            node->deliverClick(pos);
    }
}

void Stage::setGestureMode(bool on)
{
    if (on == m_gestureMode)
        return;
    m_gestureMode = on;
    emit gestureModeChanged(on);
}

void Stage::pinchStep(QPointF centre, double scaleStep, double rotationStep)
{
    CallbackGuard::run("a gesture", [&] {
        if (scaleStep != 1)
            emit zoomed(centre, scaleStep, scaleStep);
        if (rotationStep != 0)
            emit rotated(centre, rotationStep);
    });
}

void Stage::wheelTurn(QPointF pos, double notches, Qt::KeyboardModifiers modifiers)
{
    if (notches != 0)
        emit wheeled(pos, notches, modifiers);
}

void Stage::click(QPointF pos)
{
    pointerPress(pos);
    pointerRelease(pos);
}

void Stage::updateHover(const Chain &chain)
{
    const Chain before = m_hoverChain;
    m_hoverChain = chain;
    for (const auto &node : before) {
        if (node && !chain.contains(node))
            node->deliverOut();
    }
    bool hand = false;
    for (const auto &node : chain) {
        if (!node)
            continue;
        hand = hand || node->buttonMode();
        if (!before.contains(node))
            node->deliverOver();
    }
    for (QGraphicsView *view : views()) {
        if (hand)
            view->viewport()->setCursor(Qt::PointingHandCursor);
        else
            view->viewport()->unsetCursor();
    }
}

int Stage::appKeyCode(int qtKey)
{
    if (qtKey == Qt::Key_Escape || qtKey == Qt::Key_Back)
        return KeyboardEvent::BACK;
    // Qt's own codes overlap the app's: Page Up is numerically the back key's code. Such a key
    // reads as no key at all rather than as the back key.
    if (qtKey == KeyboardEvent::BACK)
        return KeyboardEvent::NONE;
    return qtKey;
}

bool Stage::isTypingIntoTextField() const
{
    const QGraphicsItem *item = focusItem();
    const auto *text = item && item->isVisible() ? dynamic_cast<const QGraphicsTextItem *>(item) : nullptr;
    return text && (text->textInteractionFlags() & Qt::TextEditable);
}

bool Stage::keyPress(int qtKey)
{
    // What a child types into a field belongs to the field. Escape and the device's back key
    // are never typed text: they leave whatever has the focus.
    if (qtKey != Qt::Key_Escape && qtKey != Qt::Key_Back && isTypingIntoTextField())
        return false;
    KeyboardEvent event;
    event.keyCode = appKeyCode(qtKey);
    CallbackGuard::run("a key press", [this, &event] { emit keyDown(event); });
    return event.defaultPrevented;
}

void Stage::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    pointerPress(event->scenePos());
    // Native items (editable text fields) still get the event for focus and the cursor.
    QGraphicsScene::mousePressEvent(event);
}

void Stage::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    pointerMove(event->scenePos());
    QGraphicsScene::mouseMoveEvent(event);
}

void Stage::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    pointerRelease(event->scenePos());
    QGraphicsScene::mouseReleaseEvent(event);
}

void Stage::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    // 120 is one notch; some systems turn Shift+wheel into a sideways wheel, so either counts.
    wheelTurn(event->scenePos(), event->delta() / 120.0, event->modifiers());
    event->accept();
}
