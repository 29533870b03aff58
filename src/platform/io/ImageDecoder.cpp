#include "ImageDecoder.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <memory>

QFuture<QImage> ImageDecoder::decode(const QString &path, QImage::Format format)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, format] {
        QImage image(path);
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
    // The watcher is the context's child: gone with it, so no result reaches a dead object.
    auto *watcher = new QFutureWatcher<QImage>(context);
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, context, [watcher, done = std::move(done)] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        done(image);
    });
    watcher->setFuture(decode(path, format));
}
