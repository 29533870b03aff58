/*
 * Reads the scene's item tree as paths and JSON, and turns commands into Qt mouse, wheel and key
 * events delivered to the widgets before the send returns. Paths are resolved afresh on each call,
 * so no item pointer is kept between calls. tapNode first checks that the node can be seen and
 * reached, then hands a point to tapPoint. Mouse events share m_pressed, and successive drags
 * share m_held, so the order of input matters. drag and waitFor finish through a callback, run
 * from a timer owned by this object unless the outcome is known at once.
 */
#include "AutomationStage.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/NodeBounds.h"
#include "platform/display/SnapshotWriter.h"
#include "platform/display/Stage.h"
#include "platform/display/StageView.h"
#include "platform/gl/Stage3DProxy.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QJsonArray>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QDeadlineTimer>
#include <QTimer>

#include <cxxabi.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

QString typeName(const QGraphicsItem *item)
{
    if (const QGraphicsObject *object = const_cast<QGraphicsItem *>(item)->toGraphicsObject())
        return QString::fromLatin1(object->metaObject()->className());
    // Plain items (vector shapes): their C++ class.
    int status = 0;
    // The demangler allocates its result with malloc, so std::free must release it. A non-zero
    // status means it failed, and the raw type name is returned instead.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(typeid(*item).name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : typeid(*item).name());
}

// Only graphics objects carry an object name. Plain items count as unnamed, so pathOf writes them
// by index.
QString nameOf(const QGraphicsItem *item)
{
    if (const QGraphicsObject *object = const_cast<QGraphicsItem *>(item)->toGraphicsObject())
        return object->objectName();
    return {};
}

// What of the item shows in the window: the same bounds as drawing and hit-testing use.
QRectF sceneRectOf(const QGraphicsItem *item)
{
    return NodeBounds::visibleInScene(item);
}

// Where the laid-out lines of a text item lie in its own coordinates, whether or not they fit.
QRectF linesOf(const QGraphicsTextItem *text)
{
    QRectF rect;
    const QTextDocument *document = text->document();
    // Without this call the blocks below could still have no lines, and the result would be empty.
    document->size(); // lays the text out if it is not yet
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // A line's rectangle is relative to its own block; adding the layout's position puts
            // all blocks into one coordinate system.
            QRectF r = line.naturalTextRect().translated(layout->position());
            r.setWidth(std::max(r.width(), 0.0));
            // An empty line has no width but does have a height, so it is not null and still
            // extends the union.
            rect = rect.isNull() ? r : rect.united(r);
        }
    }
    return rect;
}

// An item counts as its own ancestor, so tapNode accepts a press that lands on the node itself. A
// null item gives false.
bool isAncestor(const QGraphicsItem *ancestor, const QGraphicsItem *item)
{
    for (const QGraphicsItem *at = item; at; at = at->parentItem()) {
        if (at == ancestor)
            return true;
    }
    return false;
}

// Walks depth first, parent before children, and keeps duplicates. The starting item is tested
// too, so the root can match.
void collect(const QGraphicsItem *item, const QString &name, QList<const QGraphicsItem *> &found)
{
    if (nameOf(item) == name)
        found.append(item);
    for (const QGraphicsItem *child : item->childItems())
        collect(child, name, found);
}

} // namespace

AutomationStage::AutomationStage(StageView *view, QObject *parent) : QObject(parent), m_view(view)
{
    Stage3DProxy::setKeepFrames(true); // snapshots show the race's 3D frames
}

// Walks down from the root one part at a time and gives up at the first part without a match.
// Empty parts are skipped, so "" is the root and "a//b" equals "a/b". Among siblings of the same
// name the first wins.
QGraphicsItem *AutomationStage::resolve(const QString &path) const
{
    if (!m_view)
        return nullptr;
    QGraphicsItem *item = m_view->stage()->root();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QList<QGraphicsItem *> children = item->childItems();
        QGraphicsItem *next = nullptr;
        if (part.startsWith(QLatin1Char('#'))) {
            bool number = false;
            // The flag matters because toInt also returns 0 on failure: without it "#x" would pick
            // the first child. An index works for named children too, but it follows the current
            // child order and can shift when the tree changes.
            const int index = part.mid(1).toInt(&number);
            if (number && index >= 0 && index < children.size())
                next = children[index];
        } else {
            for (QGraphicsItem *child : children) {
                if (nameOf(child) == part) {
                    next = child;
                    break;
                }
            }
        }
        if (!next)
            return nullptr;
        item = next;
    }
    return item;
}

QString AutomationStage::pathOf(const QGraphicsItem *item)
{
    QStringList parts;
    // Climbs until an item has no parent. That topmost item adds no part, which is why the root's
    // path is empty. The unnamed third child of "menu" becomes "menu/#2".
    for (const QGraphicsItem *at = item; at && at->parentItem(); at = at->parentItem()) {
        const QString name = nameOf(at);
        parts.prepend(name.isEmpty() ? QStringLiteral("#%1").arg(at->parentItem()->childItems().indexOf(const_cast<QGraphicsItem *>(at)))
                                     : name);
    }
    return parts.join(QLatin1Char('/'));
}

// With children, the same flags go down the whole subtree. visibleOnly is tested on children
// alone, so the item passed in is described even when it is hidden.
QJsonObject AutomationStage::describe(const QGraphicsItem *item, bool withChildren, bool visibleOnly) const
{
    QJsonObject node;
    node.insert(QLatin1String("name"), nameOf(item));
    node.insert(QLatin1String("path"), pathOf(item));
    node.insert(QLatin1String("type"), typeName(item));
    node.insert(QLatin1String("visible"), item->isVisible());
    node.insert(QLatin1String("alpha"), item->effectiveOpacity());
    const QRectF rect = sceneRectOf(item);
    node.insert(QLatin1String("rect"), QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()});
    // The right side is the item's full bounds in the scene. If the visible bounds differ,
    // something cuts the item off; the key is left out otherwise.
    if (rect != item->sceneTransform().mapRect(NodeBounds::local(item)))
        node.insert(QLatin1String("clipped"), true);
    // Clips carry their frames as properties; the platform does not know the class.
    if (const QGraphicsObject *object = const_cast<QGraphicsItem *>(item)->toGraphicsObject()) {
        // Reading a property the object lacks gives an invalid value, so both must be valid before
        // either key is written.
        const QVariant frame = object->property("currentFrame");
        const QVariant frames = object->property("totalFrames");
        if (frame.isValid() && frames.isValid()) {
            node.insert(QLatin1String("frame"), frame.toInt());
            node.insert(QLatin1String("frames"), frames.toInt());
        }
    }
    if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item)) {
        node.insert(QLatin1String("text"), text->toPlainText());
        // Unlike "rect", this is not cut to what shows, so comparing the two reveals text that
        // overflows its field.
        const QRectF lines = text->sceneTransform().mapRect(linesOf(text));
        node.insert(QLatin1String("text_rect"), QJsonArray{lines.x(), lines.y(), lines.width(), lines.height()});
        // Where the typing goes in a field that has the focus.
        if ((text->textInteractionFlags() & Qt::TextEditable) && text->hasFocus() && text->scene()) {
            // The scene answers for its focus item, in scene coordinates.
            const QRectF caret = text->scene()->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
            node.insert(QLatin1String("caret"), QJsonArray{caret.x(), caret.y(), caret.width(), caret.height()});
        }
    }
    if (withChildren) {
        QJsonArray children;
        for (const QGraphicsItem *child : item->childItems()) {
            // Skipping the child before the recursion drops its whole subtree as well.
            if (visibleOnly && !child->isVisible())
                continue;
            children.append(describe(child, true, visibleOnly));
        }
        node.insert(QLatin1String("children"), children);
    }
    return node;
}

QJsonArray AutomationStage::find(const QString &name) const
{
    QList<const QGraphicsItem *> found;
    if (m_view)
        collect(m_view->stage()->root(), name, found);
    // The stable form keeps tree order within both groups. Visible here means isVisible() alone: a
    // transparent or off-window node still sorts with the visible ones.
    std::stable_partition(found.begin(), found.end(), [](const QGraphicsItem *item) { return item->isVisible(); });
    QJsonArray nodes;
    for (const QGraphicsItem *item : found)
        nodes.append(describe(item, false, false));
    return nodes;
}

// Returns an empty string when some part of the item can be seen, else the first obstacle found.
// Callers must have checked m_view, which is used here without a test.
QString AutomationStage::hiddenReason(const QGraphicsItem *item) const
{
    const QString path = pathOf(item);
    if (!item->isVisible())
        return QStringLiteral("'%1' is hidden").arg(path);
    // Effective opacity includes that of the parents, so an opaque item inside a faded-out
    // container is caught.
    if (item->effectiveOpacity() <= 0)
        return QStringLiteral("'%1' is fully transparent").arg(path);
    // Scene rectangles are compared directly with the viewport's size, so scene units are taken to
    // be viewport pixels.
    const QRectF window(QPointF(0, 0), m_view->viewport()->size());
    const QRectF shown = sceneRectOf(item).intersected(window);
    if (shown.isEmpty()) {
        // Nothing shows, so the full bounds decide the reason. In an 800x600 viewport, bounds at
        // (100, 100) sized 50x50 mean the item is clipped, while the same size at (900, 100) means
        // it is outside.
        const QRectF unclipped = item->sceneTransform().mapRect(NodeBounds::local(item));
        if (!unclipped.intersected(window).isEmpty())
            return QStringLiteral("'%1' is clipped out of sight").arg(path);
        return QStringLiteral("'%1' is outside the window").arg(path);
    }
    return {};
}

bool AutomationStage::isShown(const QString &name) const
{
    if (!m_view)
        return false;
    QList<const QGraphicsItem *> found;
    collect(m_view->stage()->root(), name, found);
    // One showing node is enough; hidden namesakes do not matter.
    for (const QGraphicsItem *item : found) {
        if (hiddenReason(item).isEmpty())
            return true;
    }
    return false;
}

QPointF AutomationStage::toViewport(QPointF windowPos) const
{
    return QPointF(m_view->viewport()->mapFrom(m_view->window(), windowPos.toPoint()));
}

QWidget *AutomationStage::widgetAt(QPointF windowPos) const
{
    QWidget *viewport = m_view->viewport();
    // childAt gives the deepest child at the point, or null where there is none. Null, the
    // viewport and anything inside it all come down to the viewport; another widget is returned as
    // it is.
    QWidget *hit = m_view->window()->childAt(windowPos.toPoint());
    if (!hit || hit == viewport || viewport->isAncestorOf(hit))
        return viewport;
    return hit;
}

void AutomationStage::sendMouse(int type, QPointF windowPos, Qt::MouseButtons buttons)
{
    // As a finger: the widget under the press takes it and, while the button is down, the
    // moves and the release wherever they go.
    QWidget *target = nullptr;
    // A move or release with no press before it, or whose widget has been destroyed, falls back to
    // the widget at the point. m_pressed is a guarded pointer and turns null by itself.
    if (type == QEvent::MouseButtonPress || !m_pressed)
        target = widgetAt(windowPos);
    else
        target = m_pressed;
    // Updated before the event goes out, so code run by the handlers already sees the new press
    // state.
    if (type == QEvent::MouseButtonPress)
        m_pressed = target;
    else if (type == QEvent::MouseButtonRelease)
        m_pressed = nullptr;
    const QPointF local = QPointF(target->mapFrom(m_view->window(), windowPos.toPoint()));
    const QPointF global = QPointF(target->mapToGlobal(local.toPoint()));
    // Qt reports no causing button for a move; buttons tells what is held. A release is the
    // reverse: the left button caused it and buttons is empty.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(QEvent::Type(type), local, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

AutomationStage::Result AutomationStage::tapNode(const QString &path)
{
    if (!m_view)
        return {{}, QStringLiteral("no window")};
    QGraphicsItem *item = resolve(path);
    if (!item)
        return {{}, QStringLiteral("no node at '%1'").arg(path)};
    if (const QString reason = hiddenReason(item); !reason.isEmpty())
        return {{}, reason};
    const QRectF window(QPointF(0, 0), m_view->viewport()->size());
    // The centre of the part that shows, not of the whole item. In a window 800 wide, an item at x
    // 700 with width 300 shows from 700 to 800 and is pressed at 750; its own centre, 850, would
    // miss the window.
    const QPointF centre = sceneRectOf(item).intersected(window).center();
    // The node under the finger must be this one, one inside it, or the container that takes
    // presses for it; anything else lies on top.
    const DisplayObject *target = m_view->stage()->targetAt(centre);
    if (!target)
        return {{}, QStringLiteral("nothing at '%1' (%2, %3) takes a press").arg(path).arg(centre.x()).arg(centre.y())};
    if (!isAncestor(item, target) && !isAncestor(target, item))
        return {{}, QStringLiteral("'%1' is covered by '%2' at (%3, %4)").arg(path, pathOf(target)).arg(centre.x()).arg(centre.y())};
    // A native view laid over the stage (a web view) covers every node that is not lifted above it.
    QWidget *touched = widgetAt(centre);
    if (touched != m_view->viewport() && !NativeOverlay::isOverlay(touched)) {
        // Climbs from the innermost widget to the one placed directly in the view, so the error
        // names the native view as a whole and not some inner part of it.
        QWidget *cover = touched;
        while (cover->parentWidget() && cover->parentWidget() != m_view)
            cover = cover->parentWidget();
        return {{}, QStringLiteral("'%1' is covered by the native view %2 at (%3, %4)")
                        .arg(path, QString::fromLatin1(cover->metaObject()->className())).arg(centre.x()).arg(centre.y())};
    }
    return tapPoint(centre);
}

AutomationStage::Result AutomationStage::tapPoint(QPointF windowPos)
{
    if (!m_view)
        return {{}, QStringLiteral("no window")};
    // The path is taken before the press, because a handler may move or delete the item. With no
    // target the events are still sent and the value is empty, which is not an error.
    const DisplayObject *target = m_view->stage()->targetAt(windowPos);
    const QString targetPath = target ? pathOf(target) : QString();
    // No move first: a finger lands without hovering.
    sendMouse(QEvent::MouseButtonPress, windowPos, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, windowPos, Qt::NoButton);
    return {targetPath, {}};
}

void AutomationStage::drag(QPointF from, QPointF to, int ms, int steps, bool hold, std::function<void(const QString &)> done)
{
    if (!m_view) {
        done(QStringLiteral("no window"));
        return;
    }
    // At least one step is needed, since steps divides both the interval and the position below.
    steps = std::clamp(steps, 1, 1000);
    ms = std::clamp(ms, 0, 60000);
    // After a drag with hold the button is already down, so a second press is left out and from
    // only sets where the moves start.
    if (!m_held)
        sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    m_held = hold;
    auto *timer = new QTimer(this);
    // Whole milliseconds: 500 ms in 20 steps gives 25 ms each. With fewer milliseconds than steps
    // the interval is 0 and moves go out as fast as the event loop turns.
    timer->setInterval(ms / steps);
    // Shared so that the count survives from one timeout to the next; the lambda's own copies are
    // constant.
    auto step = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, this, [this, timer, step, steps, from, to, hold, done] {
        if (!m_view) {
            timer->deleteLater();
            done(QStringLiteral("the window has gone"));
            return;
        }
        ++*step;
        // Moves begin one step away from from and end at to. From x 0 to 100 in 4 steps they fall
        // at 25, 50, 75 and 100.
        const QPointF at = from + (to - from) * (double(*step) / steps);
        sendMouse(QEvent::MouseMove, at, Qt::LeftButton);
        if (*step < steps)
            return;
        // Stopped before the release and the callback, because deleteLater takes effect only later
        // and an event loop run inside either could fire the timer again.
        timer->stop();
        timer->deleteLater();
        if (!hold)
            sendMouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        done({});
    });
    timer->start();
}

QString AutomationStage::wheel(QPointF windowPos, double notches, bool shift)
{
    if (!m_view)
        return QStringLiteral("no window");
    QWidget *viewport = m_view->viewport();
    // Unlike mouse presses, the wheel always goes to the viewport, even where another widget lies
    // over it.
    const QPointF local = toViewport(windowPos);
    const QPointF global = QPointF(viewport->mapToGlobal(local.toPoint()));
    // Qt counts 120 units to a wheel notch, so 0.5 notches becomes 60. The left button is reported
    // while a drag is held, so the stage sees a wheel turn in mid-drag.
    QWheelEvent event(local, global, QPoint(), QPoint(0, int(std::lround(notches * 120))),
                      m_held ? Qt::LeftButton : Qt::NoButton, shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
    return {};
}

QString AutomationStage::type(const QString &path, const QString &text)
{
    if (!m_view)
        return QStringLiteral("no window");
    QGraphicsItem *item = resolve(path);
    if (!item)
        return QStringLiteral("no node at '%1'").arg(path);
    auto *field = dynamic_cast<QGraphicsTextItem *>(item);
    if (!field || !(field->textInteractionFlags() & Qt::TextEditable))
        return QStringLiteral("'%1' is not an input text field").arg(path);
    if (const QString reason = hiddenReason(item); !reason.isEmpty())
        return reason;
    // A scene gives key focus only while its window is active.
    QApplication::setActiveWindow(m_view->window());
    // The order counts: active window, then the view, then the field inside the scene.
    m_view->setFocus(Qt::OtherFocusReason);
    m_view->stage()->setFocusItem(field, Qt::MouseFocusReason);
    for (const QChar ch : text) {
        // Qt's codes for letters and digits equal their upper-case ASCII values, so "a" gives
        // Key_A. Other characters get Key_unknown and reach the field through the event's text.
        const int code = ch.isLetterOrNumber() && ch.unicode() < 128 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
        for (QEvent::Type kind : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(kind, code, Qt::NoModifier, QString(ch));
            // Tested again for each event, since a handler may move the focus while the text is
            // being typed.
            if (m_view->stage()->focusItem() == field)
                QApplication::sendEvent(m_view->viewport(), &event);
            else
                m_view->stage()->sendEvent(field, &event); // no window focus here: straight to the field
        }
    }
    return {};
}

QString AutomationStage::key(const QString &name)
{
    if (!m_view)
        return QStringLiteral("no window");
    int code = 0;
    if (name == QLatin1String("Back"))
        code = Qt::Key_Back;
    else if (name == QLatin1String("Escape"))
        code = Qt::Key_Escape;
    else {
        bool known = false;
        // "Return" is looked up as "Key_Return". The match is case-sensitive, and the flag tells
        // an unknown name from a real value.
        code = QMetaEnum::fromType<Qt::Key>().keyToValue(("Key_" + name).toLatin1().constData(), &known);
        if (!known)
            return QStringLiteral("unknown key '%1' (use \"Back\", \"Escape\" or a Qt key name such as \"Return\")").arg(name);
    }
    // Only one-character names carry text, so "A" can type a letter while "Return" acts by its
    // code alone.
    const QString text = name.size() == 1 ? name : QString();
    for (QEvent::Type kind : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(kind, code, Qt::NoModifier, text);
        QApplication::sendEvent(m_view, &event);
    }
    return {};
}

// error must not be null. It is written only on failure and left untouched on success, so the
// returned size is what to test.
QSize AutomationStage::snapshot(const QString &file, QString *error)
{
    if (!m_view) {
        *error = QStringLiteral("no window");
        return {};
    }
    const QImage shot = SnapshotWriter::capture(m_view);
    if (shot.isNull()) {
        *error = QStringLiteral("the window shows nothing yet");
        return {};
    }
    if (!SnapshotWriter::writeImage(shot, file)) {
        *error = QStringLiteral("cannot write '%1'").arg(file);
        return {};
    }
    return shot.size();
}

void AutomationStage::waitFor(std::function<bool()> test, int timeoutMs, std::function<void(bool)> done)
{
    // A condition that already holds calls done before waitFor returns, even with a timeout of 0.
    if (test()) {
        done(true);
        return;
    }
    auto *timer = new QTimer(this);
    timer->setInterval(20);
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    connect(timer, &QTimer::timeout, this, [timer, test, done, deadline] {
        // The test runs before the deadline is looked at, so a condition that comes true by the
        // last tick still counts as met.
        const bool met = test();
        if (!met && !deadline->hasExpired())
            return;
        // Stopping first ensures done runs once, even if it starts an event loop of its own.
        timer->stop();
        timer->deleteLater();
        done(met);
    });
    timer->start();
}
