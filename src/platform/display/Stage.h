#pragma once

#include "DisplayObject.h"
#include "KeyboardEvent.h"

#include <QGraphicsScene>
#include <QPointer>
#include <QVector>

class QKeyEvent;

// The display root: a scene whose root node holds every screen. It knows the screen size and
// the frame rate, dispatches pointer events to display nodes (stage-wide signals first) and
// turns key presses into the app's key codes.
class Stage : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit Stage(QObject *parent = nullptr);
    ~Stage() override;

    DisplayObject *root() const { return m_root; }
    void addChild(QGraphicsItem *child) { m_root->addChild(child); }
    void addChildAt(QGraphicsItem *child, int index) { m_root->addChildAt(child, index); }
    void removeChild(QGraphicsItem *child) { m_root->removeChild(child); }
    int numChildren() const { return m_root->numChildren(); }
    QGraphicsItem *childAt(int index) const { return m_root->childAt(index); }
    QGraphicsItem *topChild() const { return m_root->childAt(m_root->numChildren() - 1); }

    // Current size of the display in device pixels.
    double stageWidth() const { return m_size.width(); }
    double stageHeight() const { return m_size.height(); }
    void setSize(QSizeF size);

    double frameRate() const;
    void setFrameRate(double fps);

    // Pointer input in scene coordinates: real mouse and touch events and tests come here.
    void pointerPress(QPointF pos);
    void pointerMove(QPointF pos);
    void pointerRelease(QPointF pos);
    void click(QPointF pos); // press and release at one point

    // A key press; returns true when a listener suppressed its default action. A key typed
    // into a focused editable text field goes to the field only (Escape and Back excepted).
    bool keyPress(int qtKey);
    // Only Escape and the device back key give KeyboardEvent::BACK.
    static int appKeyCode(int qtKey);
    bool isTypingIntoTextField() const;

    // The node that a press at pos would target, or null.
    DisplayObject *targetAt(QPointF pos) const;

    // Two-finger gestures. In gesture mode the view asks the platform for pinch gestures
    // (single touches still arrive as pointer events) and hands each step here: the scale
    // factor since the previous step and the rotation since then, in degrees clockwise.
    bool gestureMode() const { return m_gestureMode; }
    void setGestureMode(bool on);
    void pinchStep(QPointF centre, double scaleStep, double rotationStep);

    // A turn of the mouse wheel at pos, in notches (positive away from the user), with the
    // keyboard modifiers held. Real wheel events and tests come here.
    void wheelTurn(QPointF pos, double notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

signals:
    void pointerDown(QPointF pos);
    void pointerMoved(QPointF pos);
    void pointerUp(QPointF pos);
    void keyDown(KeyboardEvent &event);
    void resized();
    void deactivated();
    void gestureModeChanged(bool on);
    void zoomed(QPointF centre, double scaleX, double scaleY);
    void rotated(QPointF centre, double degrees);
    void wheeled(QPointF pos, double notches, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;

private:
    using Chain = QVector<QPointer<DisplayObject>>;
    // Press and release handling, run inside the guard of pointerPress and pointerRelease.
    void dispatchPress(QPointF pos);
    void dispatchRelease(QPointF pos);
    Chain chainAt(QPointF pos) const;
    void updateHover(const Chain &chain);

    DisplayObject *m_root;
    QSizeF m_size;
    Chain m_pressChain;
    Chain m_hoverChain;
    bool m_gestureMode = false;
};
