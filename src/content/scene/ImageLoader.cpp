/*
 * Decodes the image at path() into premultiplied ARGB; a failed read leaves m_image as it was.
 */
#include "ImageLoader.h"

namespace scene {

void ImageLoader::read()
{
    QImage image(path());
    if (image.isNull()) {
        emit ioError(QStringLiteral("cannot read the image ") + path());
        return;
    }
    m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    emit complete();
}

} // namespace scene
