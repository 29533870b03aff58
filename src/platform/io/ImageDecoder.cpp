#include "ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>
#include <memory>

QFuture<QImage> ImageDecoder::decode(const QString &path, QImage::Format format)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, format] {
        // A PNG goes straight to the built-in reader: asking every image plugin whether it reads
        // the format would load them all, the SVG one with its library, on the first decode.
        QImage image;
        QFile file(path);
        if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && file.open(QIODevice::ReadOnly)) {
            QImageReader reader(&file, "png");
            reader.setAutoDetectImageFormat(false);
            image = reader.read();
            file.close();
        }
        if (image.isNull())
            image = QImage(path); // any other format, also one under a .png name
        if (format != QImage::Format_Invalid && !image.isNull() && image.format() != format)
            image.convertTo(format);
        promise->addResult(std::move(image));
        promise->finish();
    });
    return future;
}

void ImageDecoder::decode(const QString &path, QObject *context, std::function<void(const QImage &)> done,
                          QImage::Format format)
{
    whenDecoded(decode(path, format), context, std::move(done));
}

void ImageDecoder::whenDecoded(const QFuture<QImage> &future, QObject *context, std::function<void(const QImage &)> done)
{
    // The watcher is the context's child: gone with it, so no result reaches a dead object.
    auto *watcher = new QFutureWatcher<QImage>(context);
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, context, [watcher, done = std::move(done)] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        done(image);
    });
    watcher->setFuture(future);
}

QImage ImageDecoder::decodeBounded(const QByteArray &bytes, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > maxPixels)
        return {};
    // For a format whose header gives no size, the reader's own allocation bound (in MB, for
    // 4 bytes a pixel) stands in.
    reader.setAllocationLimit(int(qMin<qint64>(maxPixels * 4 / (1024 * 1024) + 1, 1024)));
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > maxPixels)
        return {};
    return image;
}

void ImageDecoder::decodeData(QByteArray bytes, qint64 maxPixels, QObject *context,
                              std::function<void(const QImage &)> done, std::function<QImage(QImage)> then)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    whenDecoded(promise->future(), context, std::move(done));
    promise->start();
    QThreadPool::globalInstance()->start([promise, bytes = std::move(bytes), maxPixels, then = std::move(then)]() mutable {
        QImage image = decodeBounded(bytes, maxPixels);
        bytes = QByteArray();  // the encoded copy goes before the next step allocates
        if (then && !image.isNull())
            image = then(std::move(image));
        promise->addResult(std::move(image));
        promise->finish();
    });
}
