/*
 * Shows the newest picture received, from a camera feed or by a direct call to show(), stretched
 * to the item's bounds. Detaching stops new frames but leaves the last picture visible.
 */
#include "LiveView.h"

#include "CameraFeed.h"

#include <QPainter>

LiveView::LiveView(QSizeF size, QGraphicsItem *parent) : DisplayObject(parent), m_size(size)
{
    // With this flag set, Qt would never call paint().
    setFlag(ItemHasNoContents, false);
}

void LiveView::attachCamera(CameraFeed *feed)
{
    detachCamera();
    m_feed = feed;
    if (!feed)
        return;
    m_frames = connect(feed, &CameraFeed::frame, this, &LiveView::show);
    // Shows the feed's latest frame at once instead of waiting for the next.
    if (!feed->currentFrame().isNull())
        show(feed->currentFrame());
}

void LiveView::detachCamera()
{
    disconnect(m_frames);
    m_feed = nullptr;
}

void LiveView::show(const QImage &image)
{
    m_picture = image;
    update();
    emit pictureChanged();
}

void LiveView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_picture.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, m_smoothing);
    painter->drawImage(boundingRect(), m_picture);
}
