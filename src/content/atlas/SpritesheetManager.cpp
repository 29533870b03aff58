/*
 * Cuts single interface pictures out of one atlas image whose size class follows the stage size.
 * init() sets the scales, reads the frame data and starts the decode, so it has to run first; the
 * other methods work from the static state it leaves. image() moves the finished decode from the
 * future into s_image, and both whenDecoded() and getAssetAsBitmap() go through it. Asking for a
 * picture before the decode has ended blocks the caller, which waiting for whenDecoded() avoids.
 */
#include "SpritesheetManager.h"

#include "core/DisplayValues.h"
#include "content/SpriteFrame.h"
#include "platform/display/Bitmap.h"
#include "platform/io/BrambleError.h"
#include "platform/io/ImageDecoder.h"
#include "platform/io/Log.h"
#include "platform/io/Storage.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QPainter>
#include <cmath>

namespace atlas {

bool SpritesheetManager::init(QString *failedFile)
{
    // Quarter size up to 480 pixels on the long side, half size up to 1200.
    const int longSide = int(std::max(DisplayValues::stageWidth, DisplayValues::stageHeight));
    if (longSide <= 480) {
        s_class = QStringLiteral("1");
        s_jsonScale = 0.25;
    } else if (longSide <= 1200) {
        s_class = QStringLiteral("2");
        s_jsonScale = 0.5;
    } else {
        s_class = QStringLiteral("4");
        s_jsonScale = 1;
    }
    // The smaller ratio wins, so the design fits on both axes. Dividing by the JSON scale makes up
    // for a reduced sheet: at 0.5, a stage half the design size each way gives 1 × 0.8 = 0.8.
    s_assetScale = std::min(DisplayValues::stageWidth / (DisplayValues::ORIGINAL_WIDTH * s_jsonScale),
                            DisplayValues::stageHeight / (DisplayValues::ORIGINAL_HEIGHT * s_jsonScale)) * 0.8;
    const auto failed = [failedFile](const QString &file) {
        Log::line(QStringLiteral("[ SpritesheetManager ] Cannot read the atlas file ") + file);
        if (failedFile)
            *failedFile = file;
        return false;
    };
    const QString jsonFile = QStringLiteral("assets/atlas/spritesheet.json");
    QFile json(Storage::appFile(jsonFile));
    if (!json.open(QIODevice::ReadOnly))
        return failed(jsonFile);
    bool framesOk = false;
    s_frames = SpriteFrame::framesOf(json.readAll(), &framesOk);
    if (!framesOk)
        return failed(jsonFile);
    s_imageFile = QStringLiteral("assets/atlas/spritesheet_%1.png").arg(s_class);
    s_image = QImage();
    const QFileInfo imageInfo(Storage::appFile(s_imageFile));
    if (!imageInfo.isFile() || !imageInfo.isReadable()) {
        // With no valid future, image() returns the null s_image instead of a picture from an
        // earlier init().
        s_pending = {};
        return failed(s_imageFile);
    }
    s_pending = ImageDecoder::decode(imageInfo.filePath(), QImage::Format_ARGB32_Premultiplied);
    return true;
}

const QImage &SpritesheetManager::image()
{
    // result() waits for the decode. Clearing the future afterwards makes the hand-over happen
    // once; later calls return s_image directly.
    if (s_pending.isValid()) {
        s_image = s_pending.result();
        s_pending = {};
    }
    return s_image;
}

void SpritesheetManager::whenDecoded(QObject *context, std::function<void(bool, const QString &)> done)
{
    const auto report = [done](const QString &file) {
        const bool ok = !image().isNull();
        if (!ok)
            Log::line(QStringLiteral("[ SpritesheetManager ] Cannot read the atlas file ") + file);
        done(ok, file);
    };
    if (!s_pending.isValid() || s_pending.isFinished()) {
        report(s_imageFile);
        return;
    }
    // As a child of context the watcher dies with it, so done is not called for a context that is
    // gone. The file name is copied because another init() may change s_imageFile meanwhile.
    auto *watcher = new QFutureWatcher<QImage>(context);
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, context, [watcher, report, file = s_imageFile] {
        watcher->deleteLater();
        report(file);
    });
    // Set after the connection is made, so the finished signal cannot be missed.
    watcher->setFuture(s_pending);
}

Bitmap *SpritesheetManager::getAssetAsBitmap(const QString &asset_name, bool smooth, int the_x, int the_y)
{
    if (!s_frames.contains(asset_name))
        throw BrambleError(QStringLiteral("An interface picture with the name '%1' does not exist").arg(asset_name));
    const QRect source = SpriteFrame::sourceRect(s_frames.value(asset_name).toObject(), s_jsonScale, image().size());
    // The frame is copied into its own image, so disposing of the bitmap leaves the atlas
    // untouched.
    QImage picture(source.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.drawImage(QPoint(0, 0), image(), source);
    }
    auto *bitmap = new Bitmap(std::move(picture));
    bitmap->setName(asset_name); // found by its picture's name unless the screen renames it
    bitmap->setSmoothing(smooth);
    bitmap->setScale(s_assetScale);
    bitmap->setPos(the_x, the_y);
    // One placement per picture: leaving the display frees the pixels at once.
    QObject::connect(bitmap, &DisplayObject::removedFromStage, bitmap, &Bitmap::dispose);
    return bitmap;
}

} // namespace atlas
