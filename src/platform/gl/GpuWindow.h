#pragma once

#include <QOpenGLContext>
#include <QOffscreenSurface>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

class QPainter;

// The GPU context slot's native OpenGL window: frames are drawn straight into it and swapped,
// with no compositing on the way. (A QOpenGLWidget's frame is drawn once more by Qt's
// compositor on every update, the window cleared and then the widget's texture and the raster
// layer each drawn as a whole-window quad, which on a software renderer costs more than a
// race frame itself.) Laid over the view, as a child window of the view's, while it shows frames.
//
// Its context shares with the app's shared context, so textures, buffers and shader programs
// made in it serve the web engine's contexts too; framebuffers do not. Pointer and key events
// it receives are handed to the widgets that would have had them under it.
class GpuWindow : public QWindow
{
    Q_OBJECT
public:
    explicit GpuWindow(QWindow *parent = nullptr);
    ~GpuWindow() override;

    // Whether this machine can make an OpenGL context at all (pure offscreen cannot).
    static bool canCreateContext();

    // Made on first use; null when no context can be had.
    QOpenGLContext *context();
    // Current on this window once it is shown, on an offscreen surface before that.
    bool makeCurrent();
    void doneCurrent();

    // Paints a frame with the window's default framebuffer bound and the window's size.
    void setPainter(std::function<void(QPainter &)> paint) { m_paint = std::move(paint); }
    const std::function<void(QPainter &)> &painter() const { return m_paint; }
    void setInputTargets(QWidget *pointer, QWidget *keys);

    // Draws and swaps now when the window is exposed.
    void render();
    // The same, and the frame as the window shows it, read back before the swap; null when the
    // window is not exposed.
    QImage grab();

signals:
    // A frame was drawn and swapped.
    void painted();

protected:
    bool event(QEvent *event) override;
    void exposeEvent(QExposeEvent *event) override;

private:
    // Draws a frame into the back buffer; false when the window cannot be drawn now.
    bool paintFrame();

    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_offscreen;
    bool m_failed = false;
    std::function<void(QPainter &)> m_paint;
    QPointer<QWidget> m_pointerTarget;
    QPointer<QWidget> m_keyTarget;
};
