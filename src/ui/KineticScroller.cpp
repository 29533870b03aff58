#include "KineticScroller.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/io/Ticker.h"

#include <cmath>

namespace {

QRectF truncated(const QRectF &r)
{
    return QRectF(std::trunc(r.x()), std::trunc(r.y()), std::trunc(r.width()), std::trunc(r.height()));
}

} // namespace

KineticScroller::KineticScroller(Qt::Orientation axis, QObject *parent) : QObject(parent), m_axis(axis) {}

KineticScroller::~KineticScroller()
{
    cleanUp();
}

void KineticScroller::addScrollControll(DisplayObject *content, DisplayObject *container, Stage *stage,
                                        std::optional<QRectF> containerViewport, std::optional<QRectF> contentRect)
{
    if (m_content || !content || !container || !stage)
        return;
    m_content = content;
    m_container = container;
    m_stage = stage;
    m_givenContentRect = contentRect ? std::optional<QRectF>(truncated(*contentRect)) : std::nullopt;
    m_viewport = truncated(containerViewport.value_or(container->bounds()));

    // The window is the viewport in the content's units (the content's own scale left out of
    // its scene transform is what differs between the two).
    const QTransform containerScene = container->sceneTransform();
    const QTransform contentScene = content->sceneTransform();
    const double sx = contentScene.m11() != 0 ? containerScene.m11() / contentScene.m11() : 1;
    const double sy = contentScene.m22() != 0 ? containerScene.m22() / contentScene.m22() : 1;
    m_windowSize = QSizeF(m_viewport.width() * sx, m_viewport.height() * sy);

    const QRectF rect = this->contentRect();
    content->setScrollRect(QRectF(rect.topLeft(), m_windowSize));
    m_t1 = m_t2 = scrollPosition();
    m_speed = 0;
    m_downConnection = connect(stage, &Stage::pointerDown, this, &KineticScroller::onPress);
}

void KineticScroller::removeScrollControll()
{
    stopFingerListeners();
    stopFrames();
    disconnect(m_downConnection);
    m_downConnection = {};
    if (m_content)
        m_content->clearClipRect();
    if (m_container)
        m_container->setMouseChildren(true);
    m_content = nullptr;
    m_container = nullptr;
    m_viewport = {};
    m_givenContentRect.reset();
    m_touching = m_pendingMove = false;
    m_speed = 0;
}

void KineticScroller::cleanUp()
{
    removeScrollControll();
    m_stage = nullptr;
}

double KineticScroller::scrollPosition() const
{
    if (!m_content || !m_content->hasClipRect())
        return 0;
    return along(m_content->clipRect().topLeft());
}

void KineticScroller::setPosition(double p)
{
    QRectF window = m_content->clipRect();
    if (m_axis == Qt::Vertical)
        window.moveTop(p);
    else
        window.moveLeft(p);
    m_content->setScrollRect(window);
}

QRectF KineticScroller::contentRect() const
{
    QRectF rect = m_givenContentRect.value_or(QRectF());
    if (!m_givenContentRect && m_content) {
        // From the origin to the far edges: content that starts further in (a hidden first
        // child, a text set below the holder's top) still ends where its last part ends.
        const QRectF measured = m_content->unclippedBounds();
        rect = QRectF(0, 0, std::trunc(std::max(0.0, measured.right())), std::trunc(std::max(0.0, measured.bottom())));
    }
    rect.setWidth(std::max(rect.width(), m_windowSize.width()));
    rect.setHeight(std::max(rect.height(), m_windowSize.height()));
    return rect;
}

KineticScroller::Range KineticScroller::range() const
{
    const QRectF rect = contentRect();
    if (m_axis == Qt::Vertical)
        return {rect.top(), rect.bottom(), m_windowSize.height()};
    return {rect.left(), rect.right(), m_windowSize.width()};
}

double KineticScroller::relative(const Range &r, double p) const
{
    const double length = r.end - r.start;
    if (length > r.window)
        return (p - r.start) / (length - r.window);
    if (p == r.start)
        return 0;
    return p < r.start ? -1 : 2;
}

bool KineticScroller::inRange() const
{
    const double r = relative(range(), scrollPosition());
    return r >= 0 && r <= 1;
}

bool KineticScroller::insideContainer(QPointF scenePos) const
{
    return m_container && m_container->isOnStage()
           && m_container->sceneTransform().mapRect(m_container->bounds()).contains(scenePos);
}

double KineticScroller::contentScale() const
{
    const QTransform t = m_content->sceneTransform();
    const double s = m_axis == Qt::Vertical ? t.m22() : t.m11();
    return s != 0 ? s : 1;
}

void KineticScroller::onPress(QPointF pos)
{
    if (!m_content || !insideContainer(pos))
        return;
    _valid_click = true;
    m_pressPos = int(along(pos));
    m_touching = true;
    m_pressTime = Ticker::instance().now();
    m_prevPos = m_curPos = m_pressPos;
    if (!m_upConnection) {
        m_moveConnection = connect(m_stage, &Stage::pointerMoved, this, &KineticScroller::onMove);
        m_upConnection = connect(m_stage, &Stage::pointerUp, this, &KineticScroller::onRelease);
    }
    if (!m_frameConnection) {
        // From rest, frame time is measured from the press: the first step's dt is a frame's,
        // not the whole time the content lay still, so the speed cap holds from the start.
        m_lastTime = m_pressTime;
        m_frameConnection = connect(&Ticker::instance(), &Ticker::frame, this, &KineticScroller::frameStep);
    }
}

void KineticScroller::onMove(QPointF pos)
{
    m_pendingMove = true;
    m_curPos = along(pos);
    if (std::abs(m_curPos - m_pressPos) > TAP_TOLERANCE)
        _valid_click = false;
    // The pointer leaving the area ends the drag as a release.
    if (!insideContainer(pos))
        onRelease(pos);
}

void KineticScroller::onRelease(QPointF pos)
{
    stopFingerListeners();
    if (!m_content)
        return;
    // No frame since the press (one at the press's own millisecond ran before it).
    if (m_pressTime >= m_lastTime) {
        if (along(pos) == m_curPos) {
            // A quick tap stops a glide dead.
            m_t1 = m_t2 = scrollPosition();
            m_speed = 0;
        } else {
            frameStep();
        }
    }
    m_touching = false;
}

void KineticScroller::frameStep()
{
    if (!m_content || !m_content->hasClipRect())
        return;
    const qint64 now = Ticker::instance().now();
    const qint64 dt = now - m_lastTime;
    if (dt == 0)
        return;
    m_lastTime += dt;
    if (m_touching || m_pendingMove)
        fingerStep(double(dt));
    else
        freeStep(double(dt));
    if (!m_content)
        return; // a listener of the position detached the controller
    // The finger is up once the release has been handled (a dropped momentum keeps the finger
    // listeners, and their moves still need frames).
    if (!m_upConnection && m_speed == 0 && inRange())
        stopFrames();
    m_container->setMouseChildren(m_speed == 0);
}

void KineticScroller::fingerStep(double dt)
{
    const double scale = contentScale();
    double delta = m_prevPos / scale - m_curPos / scale;
    if (!inRange())
        delta *= OVERSCROLL_FACTOR;
    m_prevPos = m_curPos;
    m_pendingMove = false;
    moveBy(delta, dt, MAX_SPEED);
}

void KineticScroller::freeStep(double dt)
{
    const Range r = range();
    const double p = scrollPosition();
    const double rel = relative(r, p);
    double f = FREE_FRICTION, k = 0, x0 = 0;
    if (rel < 0) {
        f = BOUNCE_FRICTION;
        k = BOUNCE_SPRING;
        x0 = r.start + REST_OFFSET;
    } else if (rel > 1) {
        f = BOUNCE_FRICTION;
        k = BOUNCE_SPRING;
        x0 = r.end - r.window - REST_OFFSET;
    }
    const double dt2 = dt * dt;
    double x = (m_t1 * (f / dt + 2 / dt2) - m_t2 / dt2 + k * x0) / (1 / dt2 + f / dt + k);
    // Back from an overscroll, the content stops exactly at the bound.
    if (m_t1 < r.start && x > r.start)
        x = r.start;
    if (m_t1 + r.window > r.end && x + r.window < r.end)
        x = r.end - r.window;
    moveBy(x - p, dt, MAX_SPEED);
}

void KineticScroller::moveBy(double delta, double dt, double maxSpeed)
{
    const Range r = range();
    const double p = scrollPosition();
    if (std::abs(delta) < MIN_STEP && p + delta != r.start && p + delta != r.end - r.window)
        delta = 0;
    if (std::abs(delta / dt) > maxSpeed)
        delta = std::copysign(maxSpeed * dt, delta);
    setPosition(p + delta);
    m_speed = 0.5 * (delta / dt + m_speed);
    if (std::abs(m_speed) < MIN_SPEED)
        m_speed = 0;
    m_t2 = m_t1;
    m_t1 = p + delta;
    emit scrollPositionChange();
}

void KineticScroller::dropMomentum()
{
    m_touching = false;
    m_t1 = m_t2 = scrollPosition();
}

void KineticScroller::stopFingerListeners()
{
    disconnect(m_moveConnection);
    disconnect(m_upConnection);
    m_moveConnection = {};
    m_upConnection = {};
}

void KineticScroller::stopFrames()
{
    disconnect(m_frameConnection);
    m_frameConnection = {};
}
