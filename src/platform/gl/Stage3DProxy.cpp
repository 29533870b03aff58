#include "Stage3DProxy.h"

#include "GpuWindow.h"
#include "platform/io/Ticker.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QMetaMethod>
#include <QPainter>

namespace {
bool s_keepFrames = false;
}

void Stage3DProxy::setKeepFrames(bool keep)
{
    s_keepFrames = keep;
}

Stage3DProxy::Stage3DProxy(QObject *parent) : QObject(parent)
{
    connect(&Ticker::instance(), &Ticker::frame, this, &Stage3DProxy::tick);
}

Stage3DProxy::~Stage3DProxy()
{
    dropFramebuffer();
    if (m_ownsWindow)
        delete m_window.data();
}

QOpenGLContext *Stage3DProxy::frameContext() const
{
    return m_hasContext && m_window ? m_window->context() : nullptr;
}

void Stage3DProxy::dropFramebuffer()
{
    if (!m_fbo)
        return;
    // A framebuffer is freed with its context current; without it, Qt refuses.
    if (makeCurrent()) {
        m_fbo.reset();
        doneCurrent();
    } else {
        (void)m_fbo.release();
    }
}

GpuWindow *Stage3DProxy::window() const
{
    return m_window;
}

void Stage3DProxy::updateCover()
{
    const bool cover = m_window && m_visible && m_hasFrame;
    if (cover == m_covered)
        return;
    m_covered = cover;
    emit coveredChanged(cover);
}

QSize Stage3DProxy::frameSize() const
{
    if (!m_window || !m_hasContext)
        return {};
    return m_window->size() * m_window->devicePixelRatio();
}

void Stage3DProxy::setVisible(bool on)
{
    if (m_visible == on)
        return;
    m_visible = on;
    updateCover();
    emit visibilityChanged(on);
}

bool Stage3DProxy::makeCurrent()
{
    return m_window && m_hasContext && m_window->makeCurrent();
}

void Stage3DProxy::doneCurrent()
{
    if (m_window)
        m_window->doneCurrent();
}

void Stage3DProxy::tick()
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&Stage3DProxy::enterFrame)))
        return;
    // Listeners run their frame's logic even without a context; their drawing then does nothing.
    renderFrame([this] { emit enterFrame(); });
}

void Stage3DProxy::renderFrame(const std::function<void()> &draw)
{
    if (m_drawing) { // a frame inside a frame draws into the one that is open
        draw();
        return;
    }
    const bool open = beginFrame();
    draw();
    if (open)
        endFrame();
}

bool Stage3DProxy::beginFrame()
{
    const QSize size = frameSize();
    if (size.isEmpty() || !makeCurrent())
        return false;
    QOpenGLContext *context = QOpenGLContext::currentContext();
    QOpenGLFunctions *gl = context->functions();
    // Shown now: straight into the window's back buffer (current on the window once it is
    // exposed), where the window's paint finds it. A frame of its own would be one more 16 MB
    // at 1920 x 1080 and one more whole-screen copy on every frame.
    m_inWindow = m_covered && m_window->isExposed();
    if (m_inWindow) {
        m_fbo.reset();
        gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    } else {
        if (!m_fbo || m_fbo->size() != size) {
            m_fbo.reset();
            m_fbo = std::make_unique<QOpenGLFramebufferObject>(size);
        }
        if (!m_fbo->isValid() || !m_fbo->bind()) {
            doneCurrent();
            return false;
        }
    }
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glClearColor(float(m_color.redF()), float(m_color.greenF()), float(m_color.blueF()), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    m_drawing = true;
    return true;
}

void Stage3DProxy::endFrame()
{
    m_drawing = false;
    m_hasFrame = true;
    m_clearOnly = false;
    m_frameImage = QImage();
    if (m_inWindow) {
        m_backBufferReady = true;
        if (s_keepFrames)
            m_frameImage = readBound();
    } else {
        m_fbo->release();
    }
    if (m_releaseAfterFrame) {
        m_releaseAfterFrame = false;
        m_hasFrame = false;
        m_backBufferReady = false;
        m_frameImage = QImage();
        m_fbo.reset();
    }
    doneCurrent();
    // Shown by the host, which draws its window again on every frame while it is covered.
    updateCover();
}

void Stage3DProxy::showClearFrame()
{
    if (m_drawing)
        return;
    m_hasFrame = true;
    m_inWindow = true;
    m_clearOnly = true;
    m_backBufferReady = false;
    m_frameImage = QImage();
    dropFramebuffer();
    updateCover();
}

void Stage3DProxy::clear()
{
    m_hasFrame = false;
    m_backBufferReady = false;
    m_frameImage = QImage();
    updateCover();
}

QImage Stage3DProxy::readBound() const
{
    // Read into one image and turned and made opaque in place (whatever was not drawn reads as
    // black): at 1920 x 1080 each further copy would be another 8 MB.
    const QSize size = m_fbo && !m_inWindow ? m_fbo->size() : frameSize();
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    QOpenGLContext::currentContext()->functions()->glReadPixels(0, 0, image.width(), image.height(), GL_RGBA,
                                                                GL_UNSIGNED_BYTE, image.bits());
    image.mirror();
    image.convertTo(QImage::Format_RGBX8888);
    return image;
}

QImage Stage3DProxy::frameImage()
{
    if (!m_hasFrame || !m_frameImage.isNull())
        return m_frameImage;
    if (m_inWindow) {
        if (m_drawing) // read from the back buffer while the frame is still being drawn
            m_frameImage = readBound();
        else if (m_clearOnly)
            (m_frameImage = QImage(frameSize(), QImage::Format_RGBX8888)).fill(m_color);
        return m_frameImage;
    }
    if (!m_fbo)
        return {};
    const bool wasCurrent = QOpenGLContext::currentContext() == frameContext();
    if (!wasCurrent && !makeCurrent())
        return {};
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    GLint bound = 0; // a paint may be reading it with its own framebuffer bound
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo->handle());
    m_frameImage = readBound();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    if (!wasCurrent)
        doneCurrent();
    return m_frameImage;
}

void Stage3DProxy::releaseFrame()
{
    if (m_drawing) { // asked for by the frame's own listeners: the frame still draws into it
        m_releaseAfterFrame = true;
        return;
    }
    clear();
    dropFramebuffer();
}

void Stage3DProxy::paintFrame(QPainter *painter)
{
    // Only a paint in the frame's own context can show it.
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!m_visible || !m_hasFrame || m_drawing || !context || context != frameContext())
        return;
    // A frame drawn into the window since the last swap lies in the back buffer already.
    // Painted without one (an expose, or the window only now shown after frames drawn
    // offscreen), the window shows the background colour until the next frame.
    if (std::exchange(m_backBufferReady, false))
        return;
    painter->beginNativePainting();
    QOpenGLFunctions *gl = context->functions();
    gl->glClearColor(float(m_color.redF()), float(m_color.greenF()), float(m_color.blueF()), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    painter->endNativePainting();
}

void Stage3DProxy::attach(GpuWindow *window, bool owned)
{
    m_window = window;
    m_ownsWindow = owned;
    if (!window->context()) {
        fail();
        return;
    }
    m_hasContext = true;
    emit contextCreated();
}

void Stage3DProxy::fail()
{
    m_failed = true;
    emit contextFailed();
}

void Stage3DProxy::whenSettled(QObject *context, std::function<void(bool created)> done)
{
    if (!isPending()) {
        done(m_hasContext);
        return;
    }
    auto once = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto settle = [once](bool created) {
        if (*once)
            std::exchange(*once, {})(created);
    };
    connect(this, &Stage3DProxy::contextCreated, context, [settle] { settle(true); }, Qt::SingleShotConnection);
    connect(this, &Stage3DProxy::contextFailed, context, [settle] { settle(false); }, Qt::SingleShotConnection);
}
