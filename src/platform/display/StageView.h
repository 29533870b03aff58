#pragma once

#include "platform/gl/GpuHost.h"

#include <QGraphicsView>
#include <QPointer>

class GpuWindow;
class Stage;

// The one view that fills the window and shows the stage in device pixels, top-left aligned,
// on a raster viewport; it hosts the GPU slot's window, laid over the viewport while the slot
// shows the race's frames (the stage is then drawn in that window, over each frame).
// It forwards key presses to the stage and keeps the stage's size equal to its own; in the
// stage's gesture mode it turns the platform's pinch gestures into the stage's gesture steps.
class StageView : public QGraphicsView, public GpuHost
{
    Q_OBJECT
public:
    explicit StageView(Stage *stage, QWidget *parent = nullptr);
    ~StageView() override;

    Stage *stage() const { return m_stage; }
    // Full screen, or a window of the size BRAMBLE_SCREEN gives.
    void showOnDevice();
    // The native GL window laid over the viewport while the GPU slot shows its frames: the
    // stage is drawn into it then, input falls through to the viewport, and the viewport
    // itself does not paint.
    GpuWindow *cover() const;
    void hostGpuWindow(Stage3DProxy *proxy, GpuWindow *window) override;

signals:
    // A frame of the stage has been drawn into the viewport.
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void setupViewport(QWidget *viewport) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void setGestureMode(bool on);
    void placeCover();
    void setCovered(bool on);
    void paintCover(QPainter &painter, Stage3DProxy *proxy);

    Stage *m_stage;
    QPointer<GpuWindow> m_gpuWindow;
    QMetaObject::Connection m_coverTicks;
};
