#pragma once

#include "platform/display/DisplayObject.h"

#include <QImage>
#include <QPointer>
#include <QSizeF>

class CameraFeed;

// A display node that shows a camera's current picture covering its own size: scaled to
// fill it, centred, the overflow cropped, never stretched.
// Attach a feed to see its frames; detached, the view keeps the last picture and stops
// updating. With no picture yet it draws nothing, so what lies beneath shows through.
class LiveView : public DisplayObject
{
    Q_OBJECT
public:
    explicit LiveView(QSizeF size, QGraphicsItem *parent = nullptr);

    void attachCamera(CameraFeed *feed);
    void detachCamera();
    CameraFeed *camera() const { return m_feed; }
    bool hasPicture() const { return !m_picture.isNull(); }
    QImage picture() const { return m_picture; }
    QSizeF viewSize() const { return m_size; }
    bool smoothing() const { return m_smoothing; }
    void setSmoothing(bool on) { m_smoothing = on; update(); }

    bool isInteractive() const override { return false; }
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), m_size); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The part of a picture of size `picture` that is shown in a view of size `view`.
    static QRectF coverSource(QSizeF picture, QSizeF view);

signals:
    // Each new picture from the camera.
    void pictureChanged();

private:
    void show(const QImage &image);

    QSizeF m_size;
    QImage m_picture;
    bool m_smoothing = true;
    QPointer<CameraFeed> m_feed;
    QMetaObject::Connection m_frames;
};
