// The cost of the picture the send form uploads: the sticker editor's display (the 1920 x 1080
// dog photo with stickers on it and the small logo) drawn into an image and written with
// BitmapFile::save as a JPEG at quality 50, against libjpeg-turbo compressing the same pixels
// at the same quality straight from memory. Prints min/median/max of each and the ratio.
#include "app/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/BitmapFile.h"
#include "content/Clip.h"
#include "content/atlas/SpritesheetManager.h"
#include "platform/Bitmap.h"
#include "platform/Fonts.h"
#include "platform/Storage.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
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

// The same steps as the editor's flatten: draw the display, then the logo at half size.
QImage flatten(const DisplayObject &display, const QImage &logo)
{
    QImage picture = display.drawToImage(QSize(1920, 1080), QTransform(), Qt::black).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(14, 14, logo.width() / 2.0, logo.height() / 2.0), logo);
    return picture;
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
    // The editor's display: the photo and eight stickers, moved, turned and scaled.
    DisplayObject display;
    display.addChild(new Bitmap(photo));
    for (int i = 0; i < 8; ++i) {
        Clip *sticker = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("StickerMC"));
        sticker->gotoAndStop(1 + (i * 3) % std::max(1, sticker->totalFrames()));
        sticker->setPos(300 + 180 * i, 250 + 70 * (i % 5));
        sticker->setRotation(-30 + 9 * i);
        sticker->setScale(1.2 + 0.1 * i);
        display.addChild(sticker);
    }
    Bitmap *logoNode = atlas::SpritesheetManager::getAssetAsBitmap(QStringLiteral("sml_logo"));
    const QImage logo = logoNode->image();
    delete logoNode;

    QImage finalPicture = flatten(display, logo);
    int n = 0;
    const Times app_ = measure(runs, [&] {
        QImage picture = flatten(display, logo);
        BitmapFile::save(picture, QStringLiteral("img/bramble_%1.jpg").arg(n++));
    });
    unsigned long bytes = 0;
    const Times ref = measure(runs, [&] { bytes = libjpegEncode(finalPicture); });

    const Times flat = measure(runs, [&] { QImage picture = flatten(display, logo); });
    const Times qtSave = measure(runs, [&] { BitmapFile::save(finalPicture, QStringLiteral("img/bramble_x.jpg")); });
    const Times qtEncode = measure(runs, [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        finalPicture.save(&buffer, "JPG", BitmapFile::JPEG_QUALITY);
    });
    out << "parts (medians): flatten " << flat.median << " ms; BitmapFile::save " << qtSave.median
        << " ms, of which Qt's JPEG encoding " << qtEncode.median << " ms (the rest is the safe write)\n";
    const QString written = BitmapFile::find_file(QStringLiteral("img/bramble_0.jpg"));
    out << "flatten + BitmapFile::save (JPEG q50), 1920x1080: min " << app_.min << " ms, median " << app_.median
        << " ms, max " << app_.max << " ms (" << QFile(written).size() << " bytes)\n";
    out << "libjpeg-turbo q50 from memory, same pixels:     min " << ref.min << " ms, median " << ref.median
        << " ms, max " << ref.max << " ms (" << bytes << " bytes)\n";
    const double ratio = app_.median / ref.median;
    out << "BENCH name=jpeg_vs_libjpeg value=" << QString::number(ratio, 'f', 3) << " unit=ratio goal<=1.3 result="
        << (ratio <= 1.3 ? "PASS" : "FAIL") << "\n";
    return 0;
}
