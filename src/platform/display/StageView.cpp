#include "StageView.h"

#include "DeviceScreen.h"
#include "platform/gl/GpuWindow.h"
#include "Stage.h"
#include "platform/gl/Stage3DManager.h"
#include "platform/gl/Stage3DProxy.h"
#include "platform/io/Ticker.h"

#include <QGestureEvent>
#include <QGuiApplication>
#include <QPinchGesture>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScreen>

StageView::StageView(Stage *stage, QWidget *parent) : QGraphicsView(stage, parent), m_stage(stage)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setBackgroundBrush(Qt::black);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setWindowTitle(QStringLiteral("Bramble a Fidget"));
    connect(stage, &Stage::gestureModeChanged, this, &StageView::setGestureMode);
    setGestureMode(stage->gestureMode());
}

void StageView::setGestureMode(bool on)
{
    // Touches the view does not take still reach the stage as synthesised mouse events.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, on);
    if (on)
        viewport()->grabGesture(Qt::PinchGesture);
    else
        viewport()->ungrabGesture(Qt::PinchGesture);
}

bool StageView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Gesture && m_stage->gestureMode()) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            const QPointF centre = mapToScene(viewport()->mapFromGlobal(pinch->centerPoint()).toPoint());
            const auto flags = pinch->changeFlags();
            const double scale = flags & QPinchGesture::ScaleFactorChanged ? pinch->scaleFactor() : 1.0;
            const double turn = flags & QPinchGesture::RotationAngleChanged
                                    ? pinch->rotationAngle() - pinch->lastRotationAngle() : 0.0;
            m_stage->pinchStep(centre, scale, turn);
            gestures->accept(pinch);
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture && m_stage->gestureMode()) {
        // A touchpad's pinch and turn: the same steps as a touch screen's.
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        const QPointF centre = mapToScene(gesture->position().toPoint());
        if (gesture->gestureType() == Qt::ZoomNativeGesture)
            m_stage->pinchStep(centre, 1 + gesture->value(), 0);
        else if (gesture->gestureType() == Qt::RotateNativeGesture)
            m_stage->pinchStep(centre, 1, gesture->value());
        event->accept();
        return true;
    }
    return QGraphicsView::viewportEvent(event);
}

void StageView::showOnDevice()
{
    // The viewport is a plain raster widget, so the launch image is seen without waiting for
    // OpenGL; the GPU slot's window is laid over it only while the race shows its frames.
    const QSize size = DeviceScreen::requestedWindowSize();
    if (size.isValid()) {
        resize(size);
        show();
    } else {
        // Without a window manager (a bare virtual display) full screen is only a hint that
        // nobody acts on: the window would keep Qt's default size. Take the screen's size first.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->geometry());
        showFullScreen();
    }
    m_stage->setSize(viewport()->size());
}

void StageView::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    emit painted();
}

void StageView::setupViewport(QWidget *viewport)
{
    QGraphicsView::setupViewport(viewport);
    viewport->setMouseTracking(true); // pointer-over reactions need moves without a button
    // drawBackground() covers the whole viewport on every frame (a full-viewport update): the
    // widget's own fill of its background before it would be a second full-screen fill.
    viewport->setAttribute(Qt::WA_OpaquePaintEvent);
}

StageView::~StageView()
{
    delete m_gpuWindow.data(); // before the view's window, which would take it while it is a child
}

GpuWindow *StageView::cover() const
{
    return m_gpuWindow;
}

void StageView::hostGpuWindow(Stage3DProxy *proxy, GpuWindow *window)
{
    if (m_gpuWindow)
        return;
    m_gpuWindow = window;
    // A child window of the view's own while it shows, not a widget: a native child widget is
    // flushed through the same GL compositor as the web view, with a surface that compositor
    // cannot use, and the view's window stopped showing what was painted after a race. Hidden,
    // it has no parent, so that the view's window can be made anew (as the web view's
    // compositor does) without taking it along.
    window->setInputTargets(viewport(), this);
    window->setPainter([this, proxy](QPainter &painter) { paintCover(painter, proxy); });
    connect(window, &GpuWindow::painted, this, &StageView::painted);
    placeCover();
    connect(proxy, &Stage3DProxy::coveredChanged, this, &StageView::setCovered);
}

void StageView::placeCover()
{
    // Also while hidden: the slot's frames take the window's size.
    if (m_gpuWindow)
        m_gpuWindow->setGeometry(QRect(viewport()->mapTo(this, QPoint(0, 0)), viewport()->size()));
}

void StageView::setCovered(bool on)
{
    if (!m_gpuWindow)
        return;
    disconnect(m_coverTicks);
    if (on) {
        m_gpuWindow->setParent(windowHandle());
        placeCover();
        m_gpuWindow->show();
        m_gpuWindow->raise();
        // The display tree may change between the slot's frames too.
        m_coverTicks = connect(&Ticker::instance(), &Ticker::frame, m_gpuWindow, &QWindow::requestUpdate);
    }
    // While covered, a paint of the viewport would be out of sight.
    viewport()->setUpdatesEnabled(!on);
    if (!on) {
        const bool hadKeys = m_gpuWindow->isActive();
        m_gpuWindow->hide();
        m_gpuWindow->setParent(nullptr);
        viewport()->update();
        // A press on the slot's window may have given it the keyboard.
        if (hadKeys || isActiveWindow())
            activateWindow();
    }
}

void StageView::paintCover(QPainter &painter, Stage3DProxy *proxy)
{
    painter.setRenderHints(renderHints());
    const QRectF area(viewport()->rect());
    // The cover shows only while there is a frame, and the frame covers the whole view.
    proxy->paintFrame(&painter);
    scene()->render(&painter, area, area, Qt::IgnoreAspectRatio);
}

void StageView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    m_stage->setSize(viewport()->size());
    placeCover();
}

void StageView::keyPressEvent(QKeyEvent *event)
{
    if (m_stage->keyPress(event->key())) {
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}
