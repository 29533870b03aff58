// The references of the start-up benchmark: a plain window of the BRAMBLE_SCREEN size (or, with
// --gl, a window whose viewport is an OpenGL widget) that ends the process once its first frame
// has been drawn, exactly as the app does at its quit points.
#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

void exitAfterThisFrame()
{
    QMetaObject::invokeMethod(qApp, [] {
        std::fflush(stdout);
        std::_Exit(0);
    }, Qt::QueuedConnection);
}

class FirstPaintWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::black);
        exitAfterThisFrame();
    }
};

class FirstPaintGlWindow : public QOpenGLWidget
{
protected:
    void paintGL() override
    {
        QOpenGLFunctions *gl = context()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        exitAfterThisFrame();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool gl = app.arguments().contains(QStringLiteral("--gl"));
    QWidget *window = gl ? static_cast<QWidget *>(new FirstPaintGlWindow) : new FirstPaintWindow;
    const QStringList size = qEnvironmentVariable("BRAMBLE_SCREEN", "1920x1080").split('x');
    window->resize(size.value(0).toInt(), size.value(1).toInt());
    window->show();
    return app.exec();
}
