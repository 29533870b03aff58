#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class DisplayObject;
class QGraphicsView;

// Lifts one display node above the native widgets laid over the stage's view (a web view),
// which otherwise cover every node of the stage. A small transparent widget, stacked above
// them, draws the node (its drop shadow included) where the stage draws it and hands the
// pointer input it takes to the stage's viewport, so the node is seen and pressed as if it
// lay on top: hit-testing, hover and clicks stay the stage's own. It shows only while a native
// widget of the view covers the node; otherwise the stage's own drawing shows. It follows the
// node every frame and is deleted with it.
//
//     new NativeOverlay(homeButton);   // before or after the node joins the stage
class NativeOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit NativeOverlay(DisplayObject *node);

    DisplayObject *node() const { return m_node; }
    // Whether widget is an overlay or lies inside one (for the automation channel's checks).
    static bool isOverlay(const QWidget *widget);
    // Moves, shows or hides the overlay and draws the node again; the ticker's frames call it.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QGraphicsView *hostView() const;
    bool isCovered(const QGraphicsView *view, const QRect &area) const;
    // The node alone, without its shadow and its opacity, in the view's pixels of area.
    QImage drawNode(const QRect &area) const;
    // What the overlay shows: the node's picture with its shadow and opacity.
    QImage finish(const QImage &picture) const;
    // What, besides the node's own picture, changes what the overlay shows.
    QString lookKey() const;
    void forward(QMouseEvent *event);

    QPointer<DisplayObject> m_node;
    // The last picture and look, so an unchanged node costs no new shadow nor repaint.
    QImage m_picture;
    QString m_look;
    QImage m_image;
};
