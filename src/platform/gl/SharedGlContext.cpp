#include "SharedGlContext.h"

#include <QGuiApplication>
#include <QOpenGLContext>

// Qt's own hook for the global share context (the one Qt::AA_ShareOpenGLContexts makes while
// the application object is constructed); exported by Qt GUI, declared by its users.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

bool SharedGlContext::ensure()
{
    if (QOpenGLContext::globalShareContext())
        return true;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal"))
        return false;
    auto *context = new QOpenGLContext(qApp);
    if (!context->create()) {
        delete context;
        return false;
    }
    qt_gl_set_global_share_context(context);
    return true;
}
