#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class GpuWindow;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QPainter;

// The GPU context slot the race draws into: a native OpenGL window (GpuWindow) with its own
// context, laid over the view by its host. Made hidden at start-up; the race shows it.
//
// Frames: while anything listens to enterFrame, every tick of the Ticker makes the context
// current, binds the slot's frame, clears it with the background colour and lets the
// listeners draw. While the slot is visible with a frame it is covered(): the window lies over
// the view and shows each frame with the display tree painted on top, and the view itself does
// not paint. A frame drawn while the window is shown goes straight into the window's back
// buffer, and the window's next paint draws the display tree over it and swaps. Otherwise (the
// window not shown yet) the frame goes into an offscreen framebuffer of the window's size,
// kept for frameImage(), which reads a frame back for snapshots and the race's frozen end.
class Stage3DProxy : public QObject
{
    Q_OBJECT
public:
    explicit Stage3DProxy(QObject *parent = nullptr);
    ~Stage3DProxy() override;

    QColor color() const { return m_color; }
    void setColor(QColor color) { m_color = color; }
    bool visible() const { return m_visible; }
    void setVisible(bool on);

    bool hasContext() const { return m_hasContext; }
    // No context can be had (contextFailed was sent).
    bool hasFailed() const { return m_failed; }
    // Asked for and neither made nor failed yet.
    bool isPending() const { return !m_hasContext && !m_failed; }
    // Calls done(true) once the context exists, done(false) once it cannot be had: at once when
    // that is settled already, else when it is (unless context is gone by then).
    void whenSettled(QObject *context, std::function<void(bool created)> done);
    // Size of the frame: the window's in device pixels, or 0 x 0 without a context.
    QSize frameSize() const;

    // Makes the context current (outside a frame, for uploads and disposal); false without one.
    bool makeCurrent();
    void doneCurrent();

    // One frame: clear, draw (the callback), keep. Frames run by the Ticker go through here too.
    void renderFrame(const std::function<void()> &draw);
    // A frame of the background colour alone, with nothing to keep for it.
    void showClearFrame();
    // Clears the slot: the last frame is dropped.
    void clear();
    bool hasFrame() const { return m_hasFrame; }
    // Whether a frame is being drawn right now (the context is current with the frame bound).
    bool isDrawing() const { return m_drawing; }
    // The last frame as an opaque image of the frame's size; null when there is none. Of a
    // frame drawn straight into the window only while it draws, or when frames are kept.
    QImage frameImage();
    // Frames drawn straight into the window are read back as they are drawn, so that
    // frameImage() has them afterwards too (for snapshots of the screen: each costs a read of
    // the whole frame).
    static void setKeepFrames(bool keep);
    // In the window's paint, before the display tree: leaves the frame drawn into the window
    // since the last swap, or fills the window with the background colour.
    void paintFrame(QPainter *painter);
    // Drops the last frame and its framebuffer (made again by the next frame); asked for while a
    // frame draws, once that frame ends.
    void releaseFrame();

    // The slot's window: its context is made now (contextCreated or contextFailed follows).
    // Owned by its host when it has one, else by the slot.
    void attach(GpuWindow *window, bool owned);
    void fail();
    GpuWindow *window() const;
    // Whether the window shows the frames now (visible, with a frame): its host lays it over
    // the view then.
    bool covered() const { return m_covered; }

signals:
    void contextCreated();
    // No GPU context can be had on this device.
    void contextFailed();
    void visibilityChanged(bool visible);
    // Once per Ticker frame, with the frame bound and cleared, while anyone listens.
    void enterFrame();
    void coveredChanged(bool covered);

private:
    void tick();
    bool beginFrame();
    void endFrame();
    // The frame bound now (the window's back buffer or the offscreen one), turned upright.
    QImage readBound() const;
    // The context frames are drawn in: the window's, once it is made.
    QOpenGLContext *frameContext() const;
    void dropFramebuffer();
    void updateCover();

    QPointer<GpuWindow> m_window;
    bool m_ownsWindow = false;
    bool m_covered = false;
    QColor m_color = QColor(0x79F4F6);
    bool m_visible = false;
    bool m_hasContext = false;
    bool m_failed = false;
    bool m_hasFrame = false;
    bool m_drawing = false;
    bool m_releaseAfterFrame = false;
    // The last frame went into the window, not into m_fbo.
    bool m_inWindow = false;
    // A frame drawn into the window's back buffer waits for the window's paint.
    bool m_backBufferReady = false;
    // The last frame in the window is the background colour alone.
    bool m_clearOnly = false;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    QImage m_frameImage;
};
