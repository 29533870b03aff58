// The memory 30 stickers take in the sticker editor at 1920 x 1080: the resident set's growth
// from the editor with no sticker to the editor with 30, divided by 30. The stickers are pulled
// from the bar as a finger does (press a cell, pull up, move, let go), one of every kind in the
// bar's order and then the first again, so that sharing one picture per kind helps as little as
// it can. Printed beside it, in the same run: the earlier way, each sticker drawing its own
// picture at five times its density.
#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/atlas/SpritesheetManager.h"
#include "core/StateManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Fonts.h"
#include "platform/display/Stage.h"
#include "platform/io/Ticker.h"
#include "screens/photo/StickerScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int STICKERS = 30;

double residentMb()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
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

    Ticker::instance().setManual();
    Stage stage;
    stage.setSize(QSizeF(1920, 1080));
    Global::stage = &stage;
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
    StickerScreen::photo_bmd = photo.convertToFormat(QImage::Format_RGB32);
    StateManager::init(&stage, {ScreenClass::of<StickerScreen>()});
    StateManager::state<StickerScreen>();
    Ticker::instance().advance(0);
    auto *screen = qobject_cast<StickerScreen *>(StateManager::current());
    if (!screen) {
        out << "the sticker editor did not open\n";
        return 1;
    }

    const double before = residentMb();
    const QList<DisplayObject *> cells = screen->cells();
    const double barMiddle = 1080 - screen->barHeight() / 2.0;
    for (int i = 0; i < STICKERS; ++i) {
        DisplayObject *cell = cells[i % cells.size()];
        // The cell's own press (it may lie beyond the screen's edge, scrolled out), then the
        // finger through the stage: up out of the bar, over the photo, let go.
        const QPointF at(cell->mapToScene(cell->bounds().center()).x(), barMiddle);
        cell->deliverPress(at);
        stage.pointerMove(at + QPointF(0, -40));
        const QPointF drop(300 + (i % 6) * 240, 200 + (i / 6) * 130);
        stage.pointerMove(drop);
        stage.pointerRelease(drop);
        Ticker::instance().advance(0);
    }
    const double after = residentMb();
    if (screen->stickers().size() != STICKERS) {
        out << "only " << screen->stickers().size() << " stickers were made\n";
        return 1;
    }
    const double perSticker = (after - before) / STICKERS;
    const int kinds = screen->images().drawnKinds();

    // The earlier way, same run: every sticker its own picture at five times its density.
    Clip *clip = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("StickerMC"));
    QList<Bitmap *> earlier;
    const double earlierBefore = residentMb();
    for (int i = 0; i < STICKERS; ++i) {
        clip->gotoAndStop(1 + i % clip->totalFrames());
        const QRectF box = clip->bounds();
        constexpr double DENSITY = 5;
        const QTransform t = QTransform::fromTranslate(-box.left(), -box.top()) * QTransform::fromScale(DENSITY, DENSITY);
        earlier << new Bitmap(clip->drawToImage(QSize(int(box.width() * DENSITY), int(box.height() * DENSITY)), t));
    }
    const double earlierPerSticker = (residentMb() - earlierBefore) / STICKERS;
    qDeleteAll(earlier);
    delete clip;

    out << "resident set: " << before << " MB with no sticker, " << after << " MB with " << STICKERS << " stickers of "
        << kinds << " kinds\n";
    out << "earlier way (a picture per sticker at 5x density), same run: " << QString::number(earlierPerSticker, 'f', 2)
        << " MB per sticker\n";
    out << "BENCH name=sticker_memory_mb_per_sticker value=" << QString::number(perSticker, 'f', 3)
        << " unit=MB goal<=1 result=" << (perSticker <= 1 ? "PASS" : "FAIL") << "\n";
    StateManager::destroy();
    Global::stage = nullptr;
    return 0;
}
