#include "BitmapFile.h"

#include "platform/Bitmap.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Storage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>

namespace {

// A path that stays inside the folder it is resolved against.
bool isContained(const QString &path_name)
{
    if (path_name.isEmpty() || QDir::isAbsolutePath(path_name) || path_name.startsWith(QLatin1Char('/')))
        return false;
    const QStringList pieces = path_name.split(QLatin1Char('/'));
    return !pieces.contains(QStringLiteral(".."));
}

QStringList candidates(const QString &path_name)
{
    const QString storage = Storage::privateDir();
    const QString installed = Storage::appDir();
    return {QDir::toNativeSeparators(storage) + QLatin1Char('/') + path_name,
            QDir::toNativeSeparators(installed) + QLatin1Char('/') + path_name, QDir(storage).filePath(path_name),
            QDir(installed).filePath(path_name)};
}

QString firstExisting(const QString &path_name)
{
    if (!isContained(path_name))
        return {};
    for (const QString &file : candidates(path_name)) {
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

// Writes bytes to a file under the storage folder, creating its folders; false on failure.
bool writeToStorage(const QString &path_name, const QByteArray &bytes)
{
    if (!isContained(path_name)) {
        Log::line(QStringLiteral("[BitmapFile]: Refused a path outside the storage folder: ") + path_name);
        return false;
    }
    const QString file = Storage::privateFile(path_name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        Log::line(QStringLiteral("[BitmapFile]: ") + out.errorString());
        return false;
    }
    return true;
}

} // namespace

BitmapFile::BitmapFile(QObject *parent) : QObject(parent) {}

BitmapFile::~BitmapFile() = default;

QString BitmapFile::kindOf(const QString &path_name)
{
    const QStringList pieces = path_name.split(QLatin1Char('.'));
    return pieces.size() < 2 ? QString() : pieces.at(1).toLower();
}

QImage BitmapFile::opaqueOnWhite(const QImage &picture)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, picture);
    return out;
}

void BitmapFile::save(const QImage &img_bmd, const QString &path_name)
{
    QImage copy = img_bmd;
    save(copy, path_name, false);
}

void BitmapFile::save(QImage &img_bmd, const QString &path_name, bool dispose)
{
    const QString kind = kindOf(path_name);
    const char *format = kind == QLatin1String("png") ? "PNG" : kind == QLatin1String("jpg") ? "JPG" : nullptr;
    if (!format) {
        Log::line(QStringLiteral("[BitmapFile]: Not a Valid Ext: ") + kind);
        return;
    }
    Log::line(QStringLiteral("[BitmapFile]: Saving: ") + Storage::privateFile(path_name));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img_bmd.save(&buffer, format, kind == QLatin1String("jpg") ? JPEG_QUALITY : -1))
        Log::line(QStringLiteral("[BitmapFile]: the image could not be encoded"));
    else
        writeToStorage(path_name, bytes);
    if (dispose)
        img_bmd = QImage();
}

QString BitmapFile::find_file(const QString &path_name)
{
    Log::line(QStringLiteral("FIND: ") + path_name);
    return firstExisting(path_name);
}

bool BitmapFile::exists(const QString &path_name)
{
    QStringList pieces = path_name.split(QLatin1Char('/'));
    if (pieces.size() > 1)
        pieces = pieces.mid(pieces.size() - 2);
    return !firstExisting(pieces.join(QLatin1Char('/'))).isEmpty();
}

void BitmapFile::deleteFile(const QString &path_name)
{
    const QString file = find_file(path_name);
    if (!file.isEmpty())
        QFile::remove(file);
}

void BitmapFile::load(const QString &path_name)
{
    const QString file = find_file(path_name);
    if (file.isEmpty()) {
        Log::line(QStringLiteral("-->file not found: ") + path_name);
        reportLater(QImage());
        return;
    }
    QFile in(file);
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    reportLater(QImage::fromData(bytes));
}

void BitmapFile::download(const QUrl &img_url, const QString &custom_name, bool auto_save)
{
    if (custom_name == DEFAULT_NAME) {
        const QStringList pieces = img_url.path().split(QLatin1Char('/'));
        _file_name = pieces.mid(qMax<qsizetype>(0, pieces.size() - 2)).join(QLatin1Char('/'));
    } else {
        _file_name = custom_name;
    }
    _auto_save = auto_save;
    const QString name = _file_name;
    HttpClient::shared().get(img_url, this, [this, name, auto_save](const HttpReply &reply) {
        if (!reply.ok) {
            Log::line(QStringLiteral("[BitmapFile]: download failed: ") + reply.error);
            report(QImage());
            return;
        }
        // A failed store is only logged: the caller still gets the picture it asked for.
        if (auto_save)
            writeToStorage(name, reply.body);
        report(QImage::fromData(reply.body));
    });
}

void BitmapFile::report(QImage image)
{
    signal.dispatch(image.isNull() ? QImage() : opaqueOnWhite(image));
}

void BitmapFile::reportLater(QImage image)
{
    // Always on a later turn, as a download completes, so callers see one order of events.
    QPointer<BitmapFile> self(this);
    QMetaObject::invokeMethod(
        this, [self, image] {
            if (self)
                self->report(image);
        },
        Qt::QueuedConnection);
}

void BitmapFile::clearBitmapOnRemoval(Bitmap *node)
{
    if (!node)
        return;
    connect(node, &DisplayObject::removedFromStage, node, [node] { clearBitmap(node); });
}

void BitmapFile::clearBitmap(Bitmap *node)
{
    if (!node)
        return;
    disconnect(node, &DisplayObject::removedFromStage, node, nullptr);
    node->dispose();
}
