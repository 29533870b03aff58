#pragma once

#include <QFuture>
#include <QImage>
#include <QString>
#include <functional>

class QObject;

// Decodes image files on a worker thread, so that a large PNG never holds up a paint.
class ImageDecoder
{
public:
    // The decoded file converted to format (left as decoded for Format_Invalid); a null image
    // when the file is missing or does not decode.
    static QFuture<QImage> decode(const QString &path, QImage::Format format = QImage::Format_Invalid);
    // The same, with the result handed to done on context's thread; never called once context
    // is gone.
    static void decode(const QString &path, QObject *context, std::function<void(const QImage &)> done,
                       QImage::Format format = QImage::Format_Invalid);
};
