// Start-up cost of the assets, each measured side by side with its reference in one round:
// loading the five shipped libraries against reading the same files; building and drawing
// "MenuScreenMC" against a plain full-screen image draw; the PNG decodes start-up pays (the
// full-size launch picture and the largest atlas) against reading those files, and the small
// launch picture that is now the first one painted against the full-screen draw.
// Prints one line "ROUND <name> <ratio> <ms> <reference ms>" per measure and round.
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "platform/display/Fonts.h"
#include "platform/io/Storage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <functional>

namespace {

const QStringList LIBRARIES = {"assets/Tracks.bal", "assets/libraries/assets.bal", "assets/libraries/dogs.bal",
                               "assets/libraries/dognoses.bal", "assets/libraries/scenes.bal"};
const QStringList STARTUP_PNGS = {"assets/launch/defaultHD.png", "assets/atlas/spritesheet_4.png"};

double ms(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void loadLibraries()
{
    AssetLibraryManager::destroy();
    AssetLibraryManager::init(LIBRARIES);
    bool done = false;
    auto connection = QObject::connect(AssetLibraryManager::getInstance(), &AssetLibraryManager::complete, [&] { done = true; });
    AssetLibraryManager::load();
    while (!done)
        QCoreApplication::processEvents();
    QObject::disconnect(connection);
}

qint64 readFiles(const QStringList &files)
{
    qint64 bytes = 0;
    for (const QString &file : files) {
        QFile in(Storage::appFile(file));
        in.open(QIODevice::ReadOnly);
        bytes += in.readAll().size();
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerEmbeddedFonts();
    QTextStream out(stdout);
    const int rounds = qEnvironmentVariableIntValue("ROUNDS") > 0 ? qEnvironmentVariableIntValue("ROUNDS") : 11;

    // The reference draw: a full-screen picture onto a full-screen target, as the launch image is.
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    const auto imageDraw = [&] {
        QPainter painter(&screen);
        painter.drawImage(QPoint(0, 0), picture);
    };
    const auto report = [&](const char *name, double value, double reference) {
        out << "ROUND " << name << ' ' << QString::number(value / reference, 'f', 3) << ' '
            << QString::number(value, 'f', 3) << ' ' << QString::number(reference, 'f', 3) << '\n';
    };

    loadLibraries(); // the files in the page cache, the first clip's shapes decoded once
    delete AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC"));
    for (int round = 0; round < rounds; ++round) {
        const double read = ms([] { readFiles(LIBRARIES); });
        report("library_load_vs_file_read", ms(loadLibraries), read);

        const double draw = ms(imageDraw);
        report("menu_build_vs_image_draw",
               ms([] { delete AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC")); }), draw);
        std::unique_ptr<Clip> menu(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC")));
        report("menu_draw_1080_vs_image_draw", ms([&] { menu->drawToImage(QSize(1920, 1080), QTransform()); }), ms(imageDraw));

        const double pngRead = ms([] { readFiles(STARTUP_PNGS); });
        report("startup_png_decode_vs_file_read", ms([] {
                   for (const QString &file : STARTUP_PNGS)
                       (void)QImage(Storage::appFile(file)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
               }), pngRead);
        report("first_launch_picture_decode_vs_image_draw",
               ms([] { QImage(Storage::appFile(QStringLiteral("assets/launch/defaultSD.png"))); }), ms(imageDraw));
    }
    out.flush();
    return 0;
}
