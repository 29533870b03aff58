#pragma once

#include "platform/display/DisplayObject.h"

#include <QImage>
#include <QPointer>

class Bitmap;
class BitmapFile;
class Clip;

// One tile of the video list: the video's picture, stamped with the play symbol, over its
// title; the Wi-Fi sign instead when the picture does not arrive. Each tile downloads its
// picture anew and keeps nothing.
class VideoHolder : public DisplayObject
{
    Q_OBJECT
public:
    explicit VideoHolder(QGraphicsItem *parent = nullptr);

    void create(const QString &video_img, const QString &video_name, const QString &video_link);

    QString video_url() const { return _video_link; }
    QString video_img() const { return _video_img; }
    QString video_name() const { return _video_name; }
    int real_width = 0;
    int real_height = 0;

    Clip *clip() const;
    // The picture once it has arrived, or null.
    Bitmap *picture() const;

private:
    void pictureArrived(QImage image);

    QString _video_img;
    QString _video_name;
    QString _video_link;
    QPointer<Clip> m_clip;
    QPointer<Bitmap> m_picture;
    QPointer<BitmapFile> m_download;
};
