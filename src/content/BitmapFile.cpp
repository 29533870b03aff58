/*
 * Encodes pictures as PNG or JPEG into the private storage folder and hands pictures back from
 * disk or the network. A save goes from saveWithin through an encoder into memory and then to
 * writeToStorage, so a failed encoding never touches the disk. Lookups and writes both pass
 * isContained before a path is joined to a folder. load and download end in signal, after
 * transparent pictures have been drawn over white. m_fileName and m_autoSave describe the latest
 * download.
 */
#include "BitmapFile.h"

#include "platform/display/Bitmap.h"
#include "platform/io/HttpClient.h"
#include "platform/io/ImageDecoder.h"
#include "platform/io/Log.h"
#include "platform/io/Storage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QStorageInfo>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// A path that stays inside the folder it is resolved against.
bool isContained(const QString &path_name)
{
    // The leading slash is tested on its own, so it is refused whatever the platform counts as
    // absolute.
    if (path_name.isEmpty() || QDir::isAbsolutePath(path_name) || path_name.startsWith(QLatin1Char('/')))
        return false;
    const QStringList pieces = path_name.split(QLatin1Char('/'));
    // Only a whole piece equal to ".." is refused: "img/../x.png" fails, while "img/a..b.png"
    // passes.
    return !pieces.contains(QStringLiteral(".."));
}

// The order is the lookup priority: a file in the private folder hides one with the same path in
// the installed folder.
QStringList candidates(const QString &path_name)
{
    const QString storage = Storage::privateDir();
    const QString installed = Storage::appDir();
    return {QDir::toNativeSeparators(storage) + QLatin1Char('/') + path_name,
            QDir::toNativeSeparators(installed) + QLatin1Char('/') + path_name, QDir(storage).filePath(path_name),
            QDir(installed).filePath(path_name)};
}

// A refused path and a missing file give the same empty text, so callers cannot tell them apart.
QString firstExisting(const QString &path_name)
{
    if (!isContained(path_name))
        return {};
    for (const QString &file : candidates(path_name)) {
        // A folder with the wanted name does not count as a match.
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

// libjpeg's errors end in error_exit; jump back out instead of ending the program.
struct JpegError
{
    // Must stay the first member: libjpeg keeps a pointer to it, and jpegFailed casts that pointer
    // back to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

// libjpeg requires that error_exit does not return. The 1 makes setjmp in compressRows return
// non-zero and take its failure branch.
[[noreturn]] void jpegFailed(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError *>(cinfo->err)->back, 1);
}

// Replaces libjpeg's default handler, which prints messages to stderr.
void jpegQuiet(j_common_ptr) {}

// Compresses 32-bit (B, G, R, X in memory on little-endian machines) or 24-bit RGB rows.
// What is used after setjmp is volatile or lives in memory, so a jump back leaves it valid.
bool compressRows(const QImage &rows, int quality, QByteArray &bytes)
{
    const QImage *volatile image = &rows;
    QByteArray *volatile result = &bytes;
    const volatile int level = quality;
    jpeg_compress_struct cinfo;
    JpegError error;
    // Fills in all the default handlers, so the two replacements below have to come after it.
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    error.manager.output_message = jpegQuiet;
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // The direct call returns 0 and goes on; an error in a libjpeg call further down lands here a
    // second time with 1.
    if (setjmp(error.back)) {
        jpeg_destroy_compress(&cinfo);
        std::free(out);
        return false;
    }
    const bool rgb888 = image->format() == QImage::Format_RGB888;
    jpeg_create_compress(&cinfo);
    // libjpeg allocates the output buffer and enlarges it as needed; freeing it is left to this
    // function.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(image->width());
    cinfo.image_height = JDIMENSION(image->height());
    cinfo.input_components = rgb888 ? 3 : 4;
    // Names the byte order so that rows need no conversion. The pixel 0xFF102030 lies in memory as
    // 30 20 10 FF on a little-endian machine (BGRX) and as FF 10 20 30 on a big-endian one (XRGB).
    cinfo.in_color_space = rgb888 ? JCS_RGB : Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    // The defaults depend on in_color_space, which must be set by now, and they would overwrite a
    // quality set earlier.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, level, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop. Asking for each
    // row's address separately allows for padding between the rows of a QImage.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row[1] = {const_cast<JSAMPROW>(image->constScanLine(int(cinfo.next_scanline)))};
        jpeg_write_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    *result = QByteArray(reinterpret_cast<const char *>(out), qsizetype(size));
    // QByteArray has made its own copy by now, so the C buffer can go.
    std::free(out);
    return true;
}

// Encodes with libjpeg-turbo straight from the picture's rows: 32-bit pixels go in as they
// lie in memory (alpha ignored, as a JPEG has none), 24-bit RGB too; other formats are
// converted once. Qt's writer converts every row before encoding.
bool encodeJpeg(const QImage &image, int quality, QByteArray &bytes)
{
    // Premultiplied ARGB32 is not among these formats and takes the conversion below, since its
    // colour values are already scaled by alpha.
    const QImage::Format format = image.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 || format == QImage::Format_RGB888)
        return compressRows(image, quality, bytes);
    return compressRows(image.convertToFormat(QImage::Format_RGB32), quality, bytes);
}

// Why a write into the storage folder failed, in words for the diagnostic line.
QString writeFailure(const QSaveFile &out, const QString &folder, qint64 needed)
{
    const QStorageInfo storage(folder);
    // Free space is looked at first because it gives a more useful reason than the general error
    // text: with 1000 bytes free and 4096 needed, the line quotes both numbers.
    if (storage.isValid() && storage.bytesAvailable() < needed)
        return QStringLiteral("the storage is full (%1 bytes free, %2 needed)").arg(storage.bytesAvailable()).arg(needed);
    const QString reason = out.errorString();
    return reason.isEmpty() || reason == QLatin1String("Unknown error") ? QStringLiteral("the file could not be written") : reason;
}

// Writes bytes to a file under the storage folder, creating its folders; false on failure.
bool writeToStorage(const QString &path_name, const QByteArray &bytes)
{
    if (!isContained(path_name)) {
        Log::line(QStringLiteral("[BitmapFile]: Refused a path outside the storage folder: ") + path_name);
        return false;
    }
    const QString file = Storage::privateFile(path_name);
    const QString folder = QFileInfo(file).absolutePath();
    // QSaveFile puts its temporary file beside the target, so the folder has to exist before open.
    // mkpath also succeeds when it is already there.
    if (!QDir().mkpath(folder)) {
        Log::line(QStringLiteral("[BitmapFile]: Could not save %1: its folder cannot be made").arg(path_name));
        return false;
    }
    // Bytes go to a temporary file that replaces the target in commit, so a failure on the way
    // leaves no half-written picture under the final name.
    QSaveFile out(file);
    // The steps run left to right and stop at the first failure; a short write counts as one and
    // is never committed.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        Log::line(QStringLiteral("[BitmapFile]: Could not save %1 (%2 bytes): %3")
                      .arg(path_name).arg(bytes.size()).arg(writeFailure(out, folder, bytes.size())));
        return false;
    }
    return true;
}

} // namespace

BitmapFile::BitmapFile(QObject *parent) : QObject(parent) {}

BitmapFile::~BitmapFile() = default;

QString BitmapFile::kindOf(const QString &path_name)
{
    // Splits the whole path, not just the file name: "img/a.jpg" gives "jpg", but "img/a.b.png"
    // gives "b", which saveWithin then refuses.
    const QStringList pieces = path_name.split(QLatin1Char('.'));
    return pieces.size() < 2 ? QString() : pieces.at(1).toLower();
}

// A null picture has no alpha channel, so it takes the first return and comes back null.
QImage BitmapFile::opaqueOnWhite(const QImage &picture)
{
    // Without an alpha channel (every JPEG) there is nothing to draw over white.
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage out(picture.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill must precede the drawing. Half-transparent
    // black then blends to a middle grey.
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, picture);
    return out;
}

bool BitmapFile::save(const QImage &img_bmd, const QString &path_name)
{
    // The copy shares the caller's pixels and costs little; it exists to give the other overload
    // something it may modify.
    QImage copy = img_bmd;
    return save(copy, path_name, false);
}

bool BitmapFile::save(QImage &img_bmd, const QString &path_name, bool dispose)
{
    // A limit of 0 means the first encoding is accepted at any size.
    const bool saved = saveWithin(img_bmd, path_name, 0);
    // The image is emptied even when saving failed. The memory is really released once no other
    // QImage shares the pixels.
    if (dispose)
        img_bmd = QImage();
    return saved;
}

// The limit applies to the JPEG branch alone; a PNG is written whatever its size.
bool BitmapFile::saveWithin(const QImage &img_bmd, const QString &path_name, qint64 below)
{
    const QString kind = kindOf(path_name);
    const char *format = kind == QLatin1String("png") ? "PNG" : kind == QLatin1String("jpg") ? "JPG" : nullptr;
    if (!format) {
        Log::line(QStringLiteral("[BitmapFile]: Not a Valid Ext: ") + kind);
        return false;
    }
    Log::line(QStringLiteral("[BitmapFile]: Saving: ") + Storage::privateFile(path_name));
    QByteArray bytes;
    bool encoded = false;
    if (kind == QLatin1String("jpg")) {
        // Over the limit: a lower quality first, then smaller sizes, until the file fits.
        QImage image = img_bmd;
        int quality = JPEG_QUALITY;
        // With the constants in the header the quality goes 50, 40, 30 and then stays at 30 while
        // the size shrinks. The limit is strict: a result of exactly `below` bytes is encoded
        // again.
        for (;;) {
            encoded = encodeJpeg(image, quality, bytes);
            if (!encoded || below <= 0 || bytes.size() < below)
                break;
            if (quality > MIN_FIT_QUALITY) {
                quality = std::max(MIN_FIT_QUALITY, quality - 10);
            } else if (image.width() > 64 && image.height() > 64) {
                // Shrinks the previous attempt by a fifth per side, leaving the caller's image
                // alone. From 100 x 80 the next try is 80 x 64; if that is still too big the loop
                // gives up, as 64 is not above the floor.
                image = image.scaled(image.size() * 0.8, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            } else {
                // Marks the attempt as failed, so the oversized bytes are not written.
                encoded = false;
                break;
            }
        }
        if (encoded && (quality != JPEG_QUALITY || image.size() != img_bmd.size()))
            Log::line(QStringLiteral("[BitmapFile]: Encoded at quality %1, %2 x %3, to stay under %4 bytes")
                          .arg(quality).arg(image.width()).arg(image.height()).arg(below));
    } else {
        // The buffer writes straight into bytes. The picture is passed on unchanged, so a PNG
        // keeps its transparency.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        encoded = img_bmd.save(&buffer, format);
    }
    if (!encoded) {
        Log::line(QStringLiteral("[BitmapFile]: the image could not be encoded"));
        return false;
    }
    return writeToStorage(path_name, bytes);
}

QString BitmapFile::find_file(const QString &path_name)
{
    Log::line(QStringLiteral("FIND: ") + path_name);
    return firstExisting(path_name);
}

bool BitmapFile::exists(const QString &path_name)
{
    // Shortens "/data/app/img/x.png" to "img/x.png", so an absolute path can be asked about too.
    // "/x.png" has nothing to drop, keeps its slash and is answered with false.
    QStringList pieces = path_name.split(QLatin1Char('/'));
    if (pieces.size() > 1)
        pieces = pieces.mid(pieces.size() - 2);
    return !firstExisting(pieces.join(QLatin1Char('/'))).isEmpty();
}

void BitmapFile::deleteFile(const QString &path_name)
{
    // Removes the first match of the lookup order; if both folders hold the file, the installed
    // one remains and is found next time.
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
    // Reading and decoding happen during this call; just the report is put off. A file that cannot
    // be opened gives empty bytes, which decode to a null image like damaged ones do.
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    reportLater(QImage::fromData(bytes));
}

void BitmapFile::download(const QUrl &img_url, const QString &custom_name, bool auto_save)
{
    if (custom_name == DEFAULT_NAME) {
        // Names the file after the last two pieces of the address's path: "/vi/abc/hq.jpg" becomes
        // "abc/hq.jpg". qMax keeps the start at 0 when there are fewer than two.
        const QStringList pieces = img_url.path().split(QLatin1Char('/'));
        m_fileName = pieces.mid(qMax<qsizetype>(0, pieces.size() - 2)).join(QLatin1Char('/'));
    } else {
        m_fileName = custom_name;
    }
    m_autoSave = auto_save;
    // The callback captures this copy, so a later download that changes m_fileName cannot redirect
    // where this one is stored.
    const QString name = m_fileName;
    const HttpLimits limits{MAX_DOWNLOAD_BYTES, 0, 0};
    HttpClient::shared().get(img_url, this, [this, name, auto_save](const HttpReply &reply) {
        if (!reply.ok) {
            Log::line(QStringLiteral("[BitmapFile]: download failed: ") + reply.error);
            report(QImage());
            return;
        }
        // A failed store is only logged: the caller still gets the picture it asked for.
        if (auto_save)
            writeToStorage(name, reply.body);
        // Decoded (and made opaque) on a worker: a large picture never holds up the screen.
        ImageDecoder::decodeData(
            reply.body, MAX_DOWNLOAD_PIXELS, this,
            [this](const QImage &image) {
                // Covers both undecodable data and a picture over the pixel limit; the null image
                // is still dispatched below, so the caller gets its answer.
                if (image.isNull())
                    Log::line(QStringLiteral("[BitmapFile]: the downloaded picture is not an image of at most %1 pixels")
                                  .arg(MAX_DOWNLOAD_PIXELS));
                // Dispatched directly, not through report, because the last function passed to
                // decodeData has already made the picture opaque.
                signal.dispatch(image);
            },
            [](QImage image) { return opaqueOnWhite(image); });
    }, limits);
}

void BitmapFile::report(QImage image)
{
    // Null is the failure value and is passed on as it is.
    signal.dispatch(image.isNull() ? QImage() : opaqueOnWhite(image));
}

void BitmapFile::reportLater(QImage image)
{
    // Always on a later turn, as a download completes, so callers see one order of events.
    QPointer<BitmapFile> self(this);
    QMetaObject::invokeMethod(
        this, [self, image] {
            // The pointer turns null if this object is destroyed before the queued call runs.
            if (self)
                self->report(image);
        },
        Qt::QueuedConnection);
}

void BitmapFile::clearBitmapOnRemoval(Bitmap *node)
{
    if (!node)
        return;
    // With the node as both sender and receiver, the connection ends with the node and needs no
    // separate cleanup.
    connect(node, &DisplayObject::removedFromStage, node, [node] { clearBitmap(node); });
}

void BitmapFile::clearBitmap(Bitmap *node)
{
    if (!node)
        return;
    // Cuts all of the node's own connections to this signal before its pixels go, so a later
    // removal does not dispose it again through them.
    disconnect(node, &DisplayObject::removedFromStage, node, nullptr);
    node->dispose();
}
