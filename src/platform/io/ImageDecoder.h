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
    // Hands a decode's result to done on context's thread once it is there (at the next turn of
    // the event loop when it already is); never once context is gone.
    static void whenDecoded(const QFuture<QImage> &future, QObject *context, std::function<void(const QImage &)> done);

    // Decodes bytes that came from outside (a download). A picture whose header declares more
    // than maxPixels pixels is refused before any pixel is decoded; then (when given) runs on the
    // worker too, on the decoded picture. done gets the result, or a null image, on context's
    // thread; never once context is gone.
    static void decodeData(QByteArray bytes, qint64 maxPixels, QObject *context,
                           std::function<void(const QImage &)> done, std::function<QImage(QImage)> then = {});
    // The synchronous part of decodeData, for any thread.
    static QImage decodeBounded(const QByteArray &bytes, qint64 maxPixels);
};
