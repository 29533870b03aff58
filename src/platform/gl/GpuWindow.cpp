#include "GpuWindow.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QOpenGLFunctions>
#include <QOpenGLPaintDevice>
#include <QPainter>

GpuWindow::GpuWindow(QWindow *parent) : QWindow(parent)
{
    setSurfaceType(QSurface::OpenGLSurface);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(0);
    // No depth or stencil buffer: the 3D scene is drawn in order and needs no depth test, and a
    // software renderer takes its fast path for plain textured rectangles only into a window
    // without either (the race's billboards, about a fifth of its CPU). The paint engine then
    // fills curved paths as triangles instead of through the stencil; see-through strokes, the
    // one thing it would still draw through a stencil, are drawn as filled outlines
    // (StrokeOutliner).
    format.setStencilBufferSize(0);
    format.setDepthBufferSize(0);
    setFormat(format);
}

GpuWindow::~GpuWindow()
{
    // The context goes before the surfaces it may still be current on.
    if (m_context && QOpenGLContext::currentContext() == m_context.get())
        m_context->doneCurrent();
    m_context.reset();
}

bool GpuWindow::canCreateContext()
{
    if (qEnvironmentVariable("BRAMBLE_NO_GL") == QLatin1String("1"))
        return false; // stands in for a device without OpenGL
    if (QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal"))
        return false;
    // Asked at start-up and again for the race slot: probe once.
    static const bool available = [] {
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        surface.create();
        const bool current = surface.isValid() && context.makeCurrent(&surface);
        if (current)
            context.doneCurrent();
        return current;
    }();
    return available;
}

QOpenGLContext *GpuWindow::context()
{
    if (m_context || m_failed)
        return m_context.get();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format());
    context->setShareContext(QOpenGLContext::globalShareContext());
    if (!context->create()) {
        m_failed = true;
        return nullptr;
    }
    m_offscreen = std::make_unique<QOffscreenSurface>();
    m_offscreen->setFormat(context->format());
    m_offscreen->create();
    m_context = std::move(context);
    return m_context.get();
}

bool GpuWindow::makeCurrent()
{
    QOpenGLContext *gl = context();
    if (!gl)
        return false;
    if (isExposed())
        return gl->makeCurrent(this);
    return m_offscreen->isValid() && gl->makeCurrent(m_offscreen.get());
}

void GpuWindow::doneCurrent()
{
    if (m_context)
        m_context->doneCurrent();
}

void GpuWindow::setInputTargets(QWidget *pointer, QWidget *keys)
{
    m_pointerTarget = pointer;
    m_keyTarget = keys;
}

bool GpuWindow::paintFrame()
{
    if (!isExposed() || !context() || !m_context->makeCurrent(this))
        return false;
    const QSize size = this->size() * devicePixelRatio();
    m_context->functions()->glViewport(0, 0, size.width(), size.height());
    QOpenGLPaintDevice device(size);
    device.setDevicePixelRatio(devicePixelRatio());
    QPainter painter(&device);
    if (m_paint)
        m_paint(painter);
    return true;
}

void GpuWindow::render()
{
    if (!paintFrame())
        return;
    m_context->swapBuffers(this);
    emit painted();
}

QImage GpuWindow::grab()
{
    if (!paintFrame())
        return {};
    const QSize size = this->size() * devicePixelRatio();
    QImage image(size, QImage::Format_RGBA8888);
    QOpenGLFunctions *gl = m_context->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_context->defaultFramebufferObject());
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    m_context->swapBuffers(this);
    emit painted();
    image.mirror();
    return image.convertToFormat(QImage::Format_RGB32);
}

bool GpuWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::UpdateRequest:
        render();
        return true;
    // The window lies exactly over the widget that takes pointer events, so positions carry
    // over as they are. Touches are left unaccepted: Qt turns them into these mouse events.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        if (m_pointerTarget) {
            QCoreApplication::sendEvent(m_pointerTarget, event);
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (m_keyTarget) {
            QCoreApplication::sendEvent(m_keyTarget, event);
            return true;
        }
        break;
    default:
        break;
    }
    return QWindow::event(event);
}

void GpuWindow::exposeEvent(QExposeEvent *)
{
    if (isExposed())
        render();
}
