/*
 * Keeps the latest picture of the attached camera and paints it cropped to the view. Each frame
 * signal of the feed reaches show(), which stores the image and asks for a repaint; paint() then
 * draws the part that coverSource() picks.
 */
#include "LiveView.h"

#include "CameraFeed.h"

#include <QPainter>

#include <algorithm>

LiveView::LiveView(QSizeF size, QGraphicsItem *parent) : DisplayObject(parent), m_size(size)
{
    // DisplayObject switches painting off; without this paint() would not be called.
    setFlag(ItemHasNoContents, false);
}

void LiveView::attachCamera(CameraFeed *feed)
{
    // Drops the old connection first, or two feeds would both write m_picture.
    detachCamera();
    m_feed = feed;
    if (!feed)
        return;
    m_frames = connect(feed, &CameraFeed::frame, this, &LiveView::show);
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
    painter->drawImage(boundingRect(), m_picture, coverSource(m_picture.size(), m_size));
}

QRectF LiveView::coverSource(QSizeF picture, QSizeF view)
{
    // The largest centred part of the picture with the view's proportions: scaled to the
    // view it fills it without distorting (what is cut off lies outside the view).
    if (picture.isEmpty() || view.isEmpty())
        return QRectF(QPointF(0, 0), picture);
    // The larger ratio leaves no gap: 640x480 in a 200x200 view scales by 200/480, so the part is
    // 480x480 starting at x = 80.
    const double scale = std::max(view.width() / picture.width(), view.height() / picture.height());
    const QSizeF part(view.width() / scale, view.height() / scale);
    return QRectF(QPointF((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2), part);
}
