#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QGraphicsItem;
class QWidget;
class StageView;

// What the automation channel does with the display: reads the display tree and sends real
// input through the window (mouse events to the widget a finger would touch there: the view's
// viewport, or a native view laid over it such as a web view, or a node lifted above those;
// key events to the view), so every press goes through the same hit-testing as a finger.
// Knows nothing of screens.
//
// A node's path is the names from the stage root joined by "/"; an unnamed node is written
// "#<index>" (its index among its parent's children). The stage root's path is "".
class AutomationStage : public QObject
{
    Q_OBJECT
public:
    explicit AutomationStage(StageView *view, QObject *parent = nullptr);

    // The node at path, or null.
    QGraphicsItem *resolve(const QString &path) const;
    static QString pathOf(const QGraphicsItem *item);

    // {name, path, type, visible, alpha, rect, [frame, frames], [text], children}; with
    // visibleOnly, hidden nodes and their subtrees are left out.
    QJsonObject describe(const QGraphicsItem *item, bool withChildren, bool visibleOnly) const;
    // Every node with that name, visible ones first (no children).
    QJsonArray find(const QString &name) const;
    // Whether a node of that name is visible, not fully transparent and at least partly inside
    // the window.
    bool isShown(const QString &name) const;

    // A press and release at the node's visible centre. Returns the target's path, or the error.
    struct Result
    {
        QString value;
        QString error;
    };
    Result tapNode(const QString &path);
    Result tapPoint(QPointF windowPos);
    // Press at from, steps moves spread over ms, release at to; done(error) when released.
    // With hold the button stays down at `to` (done when the last move is sent), and the next
    // drag goes on from there without a new press.
    void drag(QPointF from, QPointF to, int ms, int steps, bool hold, std::function<void(const QString &error)> done);
    // Turns the mouse wheel at a window point by notches (positive away from the user).
    QString wheel(QPointF windowPos, double notches, bool shift);
    // Gives the input text field at path the focus and types text as key events.
    QString type(const QString &path, const QString &text);
    // "Back", "Escape" or a Qt key name ("Return", "A", "Left"); returns the error, if any.
    QString key(const QString &name);
    // Saves what the window shows; returns its size, or an empty size with the error.
    QSize snapshot(const QString &file, QString *error);

    // Calls done(true) as soon as test() holds, checking every few milliseconds, or done(false)
    // after timeoutMs. Runs on a Qt timer of its own: the app's Ticker is not involved.
    void waitFor(std::function<bool()> test, int timeoutMs, std::function<void(bool)> done);

private:
    QPointF toViewport(QPointF windowPos) const;
    // The widget at that point of the window that takes the pointer: the stage's viewport, an
    // overlay that hands it on to the stage (NativeOverlay), or a native view over the stage.
    QWidget *widgetAt(QPointF windowPos) const;
    void sendMouse(int type, QPointF windowPos, Qt::MouseButtons buttons);
    QString hiddenReason(const QGraphicsItem *item) const;

    QPointer<StageView> m_view;
    bool m_held = false; // the button is down after a drag with hold
    QPointer<QWidget> m_pressed; // the widget that took the press gets the moves and the release
};
