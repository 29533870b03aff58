// Start-up cost of the asset libraries: loading the five shipped libraries (as every start of
// the app does) and building "MenuScreenMC", then drawing it once at 800 x 480 and 1920 x 1080.
// Prints the median of several runs in milliseconds.
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

const QStringList LIBRARIES = {"assets/Tracks.bal", "assets/libraries/assets.bal", "assets/libraries/dogs.bal",
                               "assets/libraries/dognoses.bal", "assets/libraries/scenes.bal"};

double median(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerEmbeddedFonts();
    QTextStream out(stdout);

    const double load = median(21, loadLibraries);
    out << "load five libraries:        " << QString::number(load, 'f', 2) << " ms\n";

    // The first clip of a symbol also decodes its shapes; later ones share them.
    loadLibraries();
    QElapsedTimer first;
    first.start();
    delete AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC"));
    out << "first MenuScreenMC:         " << QString::number(first.nsecsElapsed() / 1e6, 'f', 2) << " ms\n";
    const double build = median(51, [] { delete AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC")); });
    out << "build MenuScreenMC:         " << QString::number(build, 'f', 2) << " ms\n";

    std::unique_ptr<Clip> menu(AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("MenuScreenMC")));
    for (QSize size : {QSize(800, 480), QSize(1920, 1080)}) {
        const double s = std::max(size.width() / 1920.0, size.height() / 1080.0);
        const double draw = median(11, [&] { menu->drawToImage(size, QTransform::fromScale(s, s)); });
        out << "draw MenuScreenMC " << size.width() << 'x' << size.height() << ": " << QString::number(draw, 'f', 2) << " ms\n";
    }
    return 0;
}
