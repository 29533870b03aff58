#include "VideoHolder.h"

#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/BitmapFile.h"
#include "content/Clip.h"
#include "content/TextField.h"
#include "platform/display/Bitmap.h"
#include "ui/Layout.h"

#include <algorithm>

VideoHolder::VideoHolder(QGraphicsItem *parent) : DisplayObject(parent)
{
    setName(QStringLiteral("VideoHolder"));
    setButtonMode(true);
}

Clip *VideoHolder::clip() const { return m_clip; }

Bitmap *VideoHolder::picture() const { return m_picture; }

void VideoHolder::create(const QString &video_img, const QString &video_name, const QString &video_link)
{
    _video_img = video_img;
    _video_name = video_name;
    _video_link = video_link;
    const double s = Global::scaleFactor;

    m_clip = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("VideoHolderMC"));
    m_clip->setScale(s);
    addChild(m_clip);
    m_clip->textField(QStringLiteral("txt"))->setText(video_name);
    real_width = int(m_clip->width());
    real_height = int(m_clip->height());

    if (video_img.isEmpty())
        return;
    m_download = new BitmapFile(this);
    m_download->signal.add([this](const QImage &image) { pictureArrived(image); }, this);
    m_download->download(QUrl(video_img));
}

void VideoHolder::pictureArrived(QImage image)
{
    const double s = Global::scaleFactor;
    if (m_download)
        m_download->deleteLater();
    if (image.isNull()) {
        // The sign stands in the middle of the tile, at the screen's scale like the tile.
        Clip *wifi = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("WiFiBtn"));
        wifi->setPos(real_width / 2 / s, real_height / 2 / s);
        m_clip->addChild(wifi);
        return;
    }

    // The play symbol goes into the picture's own pixels, centred, at the size it has in the
    // tile: the picture is then fitted into the tile, which the screen's scale already scales,
    // so the symbol is undone by the fit and shows at the same size whatever the picture's width.
    Clip *holder = m_clip->childClip(QStringLiteral("video_holder"));
    const QSizeF box = holder->mapRectToParent(holder->bounds()).size();
    const double fit = std::min(box.width() / image.width(), box.height() / image.height());
    std::unique_ptr<Clip> icon(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("PlayerIcon")));
    QTransform place;
    place.translate(image.width() / 2, image.height() / 2);
    place.scale(1 / fit, 1 / fit);
    icon->drawOnto(image, place);

    auto *picture = new Bitmap(image);
    picture->setName(QStringLiteral("picture"));
    picture->setSmoothing(true);
    fitArea(picture, QRectF(QPointF(0, 0), box));
    m_clip->addChild(picture);
    BitmapFile::clearBitmapOnRemoval(picture);
    m_picture = picture;
}
