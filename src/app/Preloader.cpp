#include "Preloader.h"

#include "platform/Bitmap.h"
#include "platform/DeviceScreen.h"
#include "platform/RectShape.h"
#include "platform/Storage.h"

#include <QImage>
#include <cmath>

Preloader::Preloader(QGraphicsItem *parent) : DisplayObject(parent) {}

QString Preloader::imageNameFor(QSize fullScreen)
{
    return std::max(fullScreen.width(), fullScreen.height()) <= 512 ? QStringLiteral("defaultSD")
                                                                    : QStringLiteral("defaultHD");
}

QString Preloader::imagePath(const QString &name)
{
    return Storage::appFile(QStringLiteral("assets/launch/%1.png").arg(name));
}

void Preloader::onAddedToStage()
{
    const QSize device = DeviceScreen::fullScreenSize();
    const QSize size = DeviceScreen::landscape(device);
    const double w = size.width(), h = size.height();

    m_backdrop = new RectShape(QRectF(0, 0, w, h), Qt::black);
    addChild(m_backdrop);

    QImage picture(imagePath(imageNameFor(device)));
    if (picture.isNull())
        return;
    m_image = new Bitmap(picture);
    m_image->setSmoothing(true);
    const double s = std::max(w / picture.width(), h / picture.height());
    m_image->setScale(s);
    m_image->setPos(std::trunc((w - picture.width() * s) / 2), std::trunc((h - picture.height() * s) / 2));
    addChild(m_image);
}

void Preloader::onRemovedFromStage()
{
    if (m_image) {
        m_image->dispose();
        removeChild(m_image);
        m_image->deleteLater();
    }
    if (m_backdrop) {
        removeChild(m_backdrop);
        m_backdrop->deleteLater();
    }
}
