#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <optional>

class DisplayObject;
class Stage;

// Drag-and-fling scrolling of a content node inside a fixed area, along one axis; the two
// public kinds are ScrollController (vertical) and ScrollControllerH (horizontal).
//
// How a screen uses it: keep a controller as a member; once the content is built call
//   addScrollControll(content, container, DisplayValues::stage)
// where the container's area on the screen is where the finger may grab the content (the
// container need not be the content's parent: an invisible RectSpirte over the area will do).
// The controller gives the content a scroll rectangle (DisplayObject::setScrollRect) the size
// of the area and moves it; it owns and draws nothing. After the content's size changes, call
// removeScrollControll() and addScrollControll() again (the content is back at its start).
// Read valid_click() in a tap handler of the content: false when the touch was a drag. In
// purge, call removeScrollControll() (or cleanUp()) so that no stage listener outlives the
// screen. scrollPositionChange() is emitted after every move of the window.
class KineticScroller : public QObject
{
    Q_OBJECT
public:
    static constexpr double MIN_STEP = 2;           // units; shorter steps are dropped
    static constexpr double MIN_SPEED = 0.2;        // units/ms; slower smoothed speeds become 0
    static constexpr double MAX_SPEED = 4;          // units/ms; cap for finger and free motion
    static constexpr double FREE_FRICTION = 0.002;  // inside the content range
    static constexpr double BOUNCE_FRICTION = 3;    // outside the content range
    static constexpr double BOUNCE_SPRING = 0.03;   // spring rate outside the content range
    static constexpr double REST_OFFSET = 10;       // the spring pulls towards 10 units inside
    static constexpr double OVERSCROLL_FACTOR = 0.5;
    static constexpr double TAP_TOLERANCE = 5;      // screen pixels along the axis

    ~KineticScroller() override;

    // Does nothing when already attached or when a node is missing. The viewport is in the
    // container's units (default: its bounds); the content rectangle in the content's (default:
    // measured anew each time: from the origin to the far edges of the content's unclipped
    // bounds).
    void addScrollControll(DisplayObject *content, DisplayObject *container, Stage *stage,
                           std::optional<QRectF> containerViewport = std::nullopt,
                           std::optional<QRectF> contentRect = std::nullopt);
    // Takes the window away (the content shows whole again) and stops every listener.
    void removeScrollControll();
    void cleanUp();

    bool isAttached() const { return m_content != nullptr; }
    // The window's top (vertical) or left (horizontal) edge; 0 when detached.
    double scrollPosition() const;
    // True while the current or last touch counts as a tap.
    bool valid_click() const { return _valid_click; }
    // Smoothed speed in content units per millisecond.
    double speed() const { return m_speed; }
    // Whether frame ticks / the finger's move and release are being listened to (for tests).
    bool listensToFrames() const { return bool(m_frameConnection); }
    bool listensToFinger() const { return bool(m_upConnection); }

signals:
    void scrollPositionChange();

protected:
    explicit KineticScroller(Qt::Orientation axis, QObject *parent = nullptr);
    // Drops the momentum gathered so far; the finger still moves the content until it lifts.
    void dropMomentum();

private:
    struct Range
    {
        double start; // S
        double end;   // E
        double window; // V
    };

    double along(QPointF p) const { return m_axis == Qt::Vertical ? p.y() : p.x(); }
    double along(QSizeF s) const { return m_axis == Qt::Vertical ? s.height() : s.width(); }
    QRectF contentRect() const;
    Range range() const;
    double relative(const Range &r, double p) const;
    bool inRange() const;
    bool insideContainer(QPointF scenePos) const;
    double contentScale() const;
    void setPosition(double p);

    void onPress(QPointF pos);
    void onMove(QPointF pos);
    void onRelease(QPointF pos);
    void frameStep();
    void fingerStep(double dt);
    void freeStep(double dt);
    void moveBy(double delta, double dt, double maxSpeed);
    void stopFingerListeners();
    void stopFrames();

    const Qt::Orientation m_axis;
    QPointer<DisplayObject> m_content;
    QPointer<DisplayObject> m_container;
    QPointer<Stage> m_stage;
    QRectF m_viewport;
    std::optional<QRectF> m_givenContentRect;
    QSizeF m_windowSize;

    bool _valid_click = false;
    bool m_touching = false;
    bool m_pendingMove = false;
    int m_pressPos = 0;
    double m_prevPos = 0;
    double m_curPos = 0;
    qint64 m_lastTime = 0;
    qint64 m_pressTime = 0;
    double m_speed = 0;
    double m_t1 = 0; // "t-1": the latest window position
    double m_t2 = 0; // "t-2": the one before

    QMetaObject::Connection m_downConnection;
    QMetaObject::Connection m_moveConnection;
    QMetaObject::Connection m_upConnection;
    QMetaObject::Connection m_frameConnection;
};
