#include "ImageLoader.h"

#include "platform/Storage.h"

#include <QDir>

namespace scene {

void ImageLoader::load(const QString &path)
{
    m_path = QDir::isAbsolutePath(path) ? path : Storage::appFile(path);
    QMetaObject::invokeMethod(this, &ImageLoader::read, Qt::QueuedConnection);
}

void ImageLoader::read()
{
    QImage image(m_path);
    if (image.isNull()) {
        emit ioError(QStringLiteral("cannot read the image ") + m_path);
        return;
    }
    m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    emit complete();
}

} // namespace scene
