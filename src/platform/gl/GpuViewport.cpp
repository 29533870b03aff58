#include "GpuViewport.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

GpuViewport::GpuViewport(QWidget *parent) : QOpenGLWidget(parent)
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(0); // no anti-aliasing of the shared context
    setFormat(format);
}

bool GpuViewport::canCreateContext()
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

void GpuViewport::initializeGL()
{
    if (m_initialised)
        return;
    m_initialised = true;
    emit contextCreated();
}
