#pragma once

#include <QGraphicsView>
#include <QPointer>

class Stage;

// The one view that fills the window and shows the stage in device pixels, top-left aligned.
// It forwards key presses to the stage and keeps the stage's size equal to its own; in the
// stage's gesture mode it turns the platform's pinch gestures into the stage's gesture steps.
class StageView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit StageView(Stage *stage, QWidget *parent = nullptr);

    Stage *stage() const { return m_stage; }
    // Full screen, or a window of the size BRAMBLE_SCREEN gives.
    void showOnDevice();
    // The native GL window laid over the viewport while the GPU slot shows its frames: the
    // stage is drawn into it then, input falls through to the viewport, and the viewport
    // itself does not paint.
    QWidget *cover() const { return m_cover; }
    static bool isCover(const QWidget *widget);

signals:
    // A frame of the stage has been drawn into the viewport.
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void setupViewport(QWidget *viewport) override;
    // The GPU slot's last frame, when it is shown, lies under the display tree.
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void setGestureMode(bool on);
    void makeCover();
    void setCovered(bool on);
    void paintCover(QPainter &painter);

    Stage *m_stage;
    QPointer<QWidget> m_cover;
    QMetaObject::Connection m_coverTicks;
};
