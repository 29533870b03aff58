// The cost of the picture the send form uploads: the sticker editor's display (the 1920 x 1080
// dog photo with stickers on it and the small logo) drawn into an image and written with
// BitmapFile::save as a JPEG at quality 50, against libjpeg-turbo compressing the same pixels
// at the same quality straight from memory. Prints min/median/max of each and the ratio, and
// the earlier path (Qt's JPEG writer) measured in the same run.
#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/BitmapFile.h"
#include "content/Clip.h"
#include "content/atlas/SpritesheetManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Fonts.h"
#include "platform/io/Storage.h"
#include "screens/photo/StickerScreen.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <jpeglib.h>
#include <vector>

namespace {

struct Times
{
    double min, median, max;
};

Times measure(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times.back()};
}

bool loadLibraries()
{
    AssetLibraryManager::init({QStringLiteral("assets/libraries/scenes.bal")});
    bool done = false;
    QObject::connect(AssetLibraryManager::getInstance(), &AssetLibraryManager::complete, [&] { done = true; });
    AssetLibraryManager::load();
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 30000)
        QCoreApplication::processEvents();
    return done;
}

// The earlier path, kept to compare in the same run: drawn into a premultiplied picture,
// converted to RGB32, the logo painted, Qt's JPEG writer, then the same safe file write.
QImage flattenBefore(const DisplayObject &display, const QImage &logo)
{
    QImage picture = display.drawToImage(QSize(1920, 1080), QTransform(), Qt::black).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(14, 14, logo.width() / 2.0, logo.height() / 2.0), logo);
    return picture;
}

void saveBefore(const QImage &picture, const QString &file)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", BitmapFile::JPEG_QUALITY);
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        out.commit();
}

// libjpeg-turbo from memory to memory, quality 50, its default settings otherwise.
unsigned long libjpegEncode(const QImage &rgb32)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(rgb32.width());
    cinfo.image_height = JDIMENSION(rgb32.height());
    // The picture's own 32-bit rows go in as they are (B, G, R, X in memory on this machine).
    cinfo.input_components = 4;
    cinfo.in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 50, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(rgb32.constScanLine(int(cinfo.next_scanline)))};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return size;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir storage;
    qputenv("BRAMBLE_STORAGE", storage.path().toUtf8());
    QApplication app(argc, argv);
    Fonts::registerEmbeddedFonts();
    QTextStream out(stdout);
    const int runs = qEnvironmentVariableIntValue("RUNS") > 0 ? qEnvironmentVariableIntValue("RUNS") : 15;

    Global::stageWidth = 1920;
    Global::stageHeight = 1080;
    Global::scaleFactor = 1;
    if (!loadLibraries() || !atlas::SpritesheetManager::init()) {
        out << "the shipped libraries or the atlas did not load (run from the build folder)\n";
        return 1;
    }
    QImage photo(QStringLiteral("assets/photos/dog_photo_1.jpg"));
    if (photo.isNull()) {
        out << "assets/photos/dog_photo_1.jpg is missing\n";
        return 1;
    }
    // The editor's display: the photo and eight stickers, moved, turned and scaled. Like the
    // editor, each sticker is its clip drawn once at STICKER_DENSITY and shown scaled down.
    DisplayObject display;
    display.addChild(new Bitmap(photo));
    Clip *stickerClip = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("StickerMC"));
    for (int i = 0; i < 8; ++i) {
        stickerClip->gotoAndStop(1 + (i * 3) % std::max(1, stickerClip->totalFrames()));
        const QRectF box = stickerClip->bounds();
        const double density = StickerScreen::STICKER_DENSITY;
        const QTransform t = QTransform::fromTranslate(-box.left(), -box.top()) * QTransform::fromScale(density, density);
        auto *picture = new Bitmap(stickerClip->drawToImage(QSize(int(box.width() * density), int(box.height() * density)), t));
        picture->setScale(1 / density);
        auto *sticker = new DisplayObject;
        sticker->addChild(picture);
        sticker->setPos(300 + 180 * i, 250 + 70 * (i % 5));
        sticker->setRotation(-30 + 9 * i);
        sticker->setScale(1.2 + 0.1 * i);
        display.addChild(sticker);
    }
    delete stickerClip;
    Bitmap *logoNode = atlas::SpritesheetManager::getAssetAsBitmap(QStringLiteral("sml_logo"));
    const QImage logo = logoNode->image();
    delete logoNode;

    const QSize size(1920, 1080);
    QImage finalPicture = StickerScreen::flattenPicture(display, size, logo);
    int n = 0;
    const Times app_ = measure(runs, [&] {
        QImage picture = StickerScreen::flattenPicture(display, size, logo);
        BitmapFile::save(picture, QStringLiteral("img/bramble_%1.jpg").arg(n++));
    });
    unsigned long bytes = 0;
    const Times ref = measure(runs, [&] { bytes = libjpegEncode(finalPicture); });
    const QString beforeFile = storage.filePath(QStringLiteral("before.jpg"));
    const Times before = measure(runs, [&] { saveBefore(flattenBefore(display, logo), beforeFile); });

    const Times flat = measure(runs, [&] { QImage picture = StickerScreen::flattenPicture(display, size, logo); });
    DisplayObject photoOnly;
    photoOnly.addChild(new Bitmap(photo));
    const Times flatPhoto = measure(runs, [&] { QImage picture = StickerScreen::flattenPicture(photoOnly, size, logo); });
    QByteArray encoded;
    const Times write = measure(runs, [&] {
        QSaveFile file(storage.filePath(QStringLiteral("write.jpg")));
        if (file.open(QIODevice::WriteOnly) && file.write(QByteArray(112000, 'x')) > 0)
            file.commit();
    });
    const Times flatBefore = measure(runs, [&] { QImage picture = flattenBefore(display, logo); });
    const Times qtSave = measure(runs, [&] { BitmapFile::save(finalPicture, QStringLiteral("img/bramble_x.jpg")); });
    const Times qtEncode = measure(runs, [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        finalPicture.save(&buffer, "JPG", BitmapFile::JPEG_QUALITY);
    });
    out << "parts (medians): flatten of the photo alone " << flatPhoto.median << " ms; safe write of 112 kB "
        << write.median << " ms\n";
    out << "parts (medians): flatten " << flat.median << " ms (earlier path " << flatBefore.median
        << " ms); BitmapFile::save " << qtSave.median << " ms; Qt's JPEG encoding alone " << qtEncode.median << " ms\n";
    const QString written = BitmapFile::find_file(QStringLiteral("img/bramble_0.jpg"));
    out << "flatten + BitmapFile::save (JPEG q50), 1920x1080: min " << app_.min << " ms, median " << app_.median
        << " ms, max " << app_.max << " ms (" << QFile(written).size() << " bytes)\n";
    out << "libjpeg-turbo q50 from memory, same pixels:     min " << ref.min << " ms, median " << ref.median
        << " ms, max " << ref.max << " ms (" << bytes << " bytes)\n";
    out << "earlier path (Qt encoder), same run:             min " << before.min << " ms, median " << before.median
        << " ms, max " << before.max << " ms\n";
    // Not a BENCH line: it has no goal of its own, it shows what the goal's ratio was.
    out << "earlier path against libjpeg-turbo, same run: ratio " << QString::number(before.median / ref.median, 'f', 3)
        << "\n";
    const double ratio = app_.median / ref.median;
    out << "BENCH name=jpeg_vs_libjpeg value=" << QString::number(ratio, 'f', 3) << " unit=ratio goal<=1.3 result="
        << (ratio <= 1.3 ? "PASS" : "FAIL") << "\n";
    return 0;
}
