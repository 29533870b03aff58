/*
 * Saves an image as a JPEG under a dated name, making the folder when needed. The file is written
 * before addImage returns, but the outcome is handed to the ticker, which later dispatches either
 * complete or error. Names come from the ticker's clock, and opening a file exclusively is what
 * claims one.
 */
#include "Album.h"

#include "platform/io/Log.h"
#include "platform/io/Ticker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

Album::Album(QObject *parent) : QObject(parent) {}

QString Album::folder()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt returns an empty path when it knows no pictures location.
    if (pictures.isEmpty())
        pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    return QDir(pictures).filePath(FOLDER_NAME);
}

bool Album::canTakeImages()
{
    const QString dir = folder();
    // This creates missing folders as a side effect and also succeeds when the folder is already
    // there.
    if (!QDir().mkpath(dir))
        return false;
    const QFileInfo info(dir);
    return info.isDir() && info.isWritable();
}

void Album::addImage(const QImage &image)
{
    QString failure;
    QString written;
    if (image.isNull()) {
        failure = QStringLiteral("no picture");
    } else if (!canTakeImages()) {
        failure = QStringLiteral("the album folder cannot be written");
    } else {
        const QDir dir(folder());
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(Ticker::instance().epochMs()).toLocalTime();
        // The first free name for this second: NewOnly never opens a file that is already there.
        for (int n = 1; n <= MAX_PER_SECOND && written.isEmpty() && failure.isEmpty(); ++n) {
            const QString path = dir.filePath(fileName(now, n));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                // An existing file means the name is taken, so the next number is tried; any other
                // failure would repeat and ends the loop. Three saves in one second end up with no
                // suffix, "_2" and "_3".
                if (file.exists())
                    continue;
                failure = file.errorString();
                break;
            }
            // Flushing brings out write errors, such as a full disk, while they can still be
            // reported.
            if (image.save(&file, "JPEG", JPEG_QUALITY) && file.flush()) {
                written = path;
            } else {
                failure = QStringLiteral("the picture could not be written");
                // A half-written picture must not stay in the album.
                file.close();
                file.remove();
            }
        }
        if (written.isEmpty() && failure.isEmpty())
            failure = QStringLiteral("no free file name");
    }
    if (!failure.isEmpty())
        Log::line(QStringLiteral("[ Album ] not saved: %1").arg(failure));
    else
        Log::line(QStringLiteral("[ Album ] saved a picture"));
    Ticker::instance().callLater(0, this, [this, written, failure] {
        if (failure.isEmpty())
            complete.dispatch(written);
        else
            error.dispatch(failure);
    });
}

QString Album::fileName(const QDateTime &localTime, int n)
{
    const QString stamp = localTime.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    const QString suffix = n > 1 ? QStringLiteral("_%1").arg(n) : QString();
    return QStringLiteral("%1 %2%3.jpg").arg(FOLDER_NAME, stamp, suffix);
}
