// The race's costs, printed as figures for run.sh:
//   bench_race frames   - median and worst time of a race frame (race step, 3D scene, overlay,
//                         shown in the window) and the median of an empty frame (clear and
//                         show) of the same GPU context, taken in turn, at the window's size
//   bench_race build    - building Track3's race up to its first drawn frame, and decoding that
//                         track's spritesheets alone
//   bench_race memory   - peak resident memory of a whole Track3 race, and the decoded bytes of
//                         its spritesheets
//   bench_race bare     - peak resident memory of a bare Qt window (with a GL surface, as the
//                         app's window has)
// Each prints "name value" lines.
#include "screens/Global.h"
#include "screens/race/Track.h"
#include "screens/race/Contestant.h"
#include "content/AssetLibraryManager.h"
#include "content/SettingsManager.h"
#include "core/Save.h"
#include "core/StateManager.h"
#include "platform/display/Fonts.h"
#include "platform/gl/GpuViewport.h"
#include "platform/display/Stage.h"
#include "platform/gl/Stage3DManager.h"
#include "platform/gl/Stage3DProxy.h"
#include "platform/display/StageView.h"
#include "platform/io/Storage.h"
#include "platform/io/Ticker.h"
#include "screens/race/GameScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <functional>

namespace {

const QString TRACK = QStringLiteral("Track3");

void print(const char *name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

bool spin(const std::function<bool()> &done, int limitMs = 60000)
{
    QElapsedTimer wall;
    wall.start();
    while (!done()) {
        if (wall.elapsed() > limitMs)
            return false;
        Ticker::instance().advance(1);
        QCoreApplication::processEvents();
    }
    return true;
}

// The app's shipped content on a real stage in a shown window, as start-up leaves it.
class RaceWorld
{
public:
    RaceWorld()
    {
        qputenv("BRAMBLE_STORAGE", m_storage.path().toUtf8());
        Ticker::instance().setManual();
        m_view = std::make_unique<StageView>(&m_stage);
        m_view->showOnDevice();
        Save::init();
        const QSize size = m_view->viewport()->size();
        m_stage.setSize(size);
        Global::stage = &m_stage;
        Global::stageWidth = size.width();
        Global::stageHeight = size.height();
        Global::scaleFactor = std::min(size.width() / 1920.0, size.height() / 1080.0);
        SettingsManager::init(Global::SETTINGS_LOC);
        bool settings = false;
        QObject::connect(SettingsManager::getInstance(), &SettingsManager::complete, [&settings] { settings = true; });
        SettingsManager::load();
        spin([&settings] { return settings; });
        AssetLibraryManager::init(SettingsManager::xml()->document_element().child("swfAssets"));
        bool libraries = false;
        QObject::connect(AssetLibraryManager::getInstance(), &AssetLibraryManager::complete, [&libraries] { libraries = true; });
        AssetLibraryManager::load();
        spin([&libraries] { return libraries; });
        auto *viewport = qobject_cast<GpuViewport *>(m_view->viewport());
        spin([viewport] { return viewport && viewport->isInitialised(); });
        Global::stage3DManager = Stage3DManager::getStage3DManager(&m_stage);
        Global::stage3DProxy = Global::stage3DManager->getFreeStage3DProxy();
        spin([] { return Global::stage3DProxy->hasContext(); });
        Global::currentTrack = std::make_shared<Track>(TRACK, 30, 10);
        Global::contestant1 = std::make_shared<Contestant>();
        Global::contestant1->setDogID(3);
        Global::currentContestant = Global::contestant1;
        StateManager::init(&m_stage, {ScreenClass::of<GameScreen>()});
    }

    GameScreen *enterRace()
    {
        StateManager::stateNamed(QStringLiteral("GameScreen"));
        return qobject_cast<GameScreen *>(StateManager::current());
    }

    // One frame as the device shows it: the Ticker's frame, the window painted, the GPU done.
    void frame()
    {
        Ticker::instance().advance(1000 / 24);
        present();
    }

    void present()
    {
        m_view->viewport()->repaint();
        finishGpu();
    }

    void finishGpu()
    {
        Stage3DProxy *proxy = Global::stage3DProxy;
        if (proxy->makeCurrent()) {
            QOpenGLContext::currentContext()->functions()->glFinish();
            proxy->doneCurrent();
        }
    }

private:
    QTemporaryDir m_storage;
    Stage m_stage;
    std::unique_ptr<StageView> m_view;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int frames()
{
    RaceWorld world;
    Stage3DProxy *proxy = Global::stage3DProxy;
    GameScreen *race = world.enterRace();
    spin([race] { return race->phase() == GameScreen::Phase::Running; });
    for (int i = 0; i < 24; ++i)
        world.frame();
    // Race frames and empty ones (the same context cleared and shown, nothing drawn) in turn,
    // so that both see the same machine.
    std::vector<double> raceMs;
    std::vector<double> emptyMs;
    QElapsedTimer timer;
    for (int i = 0; i < 150 && race->phase() == GameScreen::Phase::Running; ++i) {
        timer.start();
        world.frame();
        raceMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        proxy->renderFrame([] {});
        world.present();
        emptyMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("empty_frame_ms", median(emptyMs));
    print("race_frame_ms", median(raceMs));
    print("race_frame_max_ms", *std::max_element(raceMs.begin(), raceMs.end()));
    return 0;
}

QStringList sheetPaths()
{
    QStringList paths;
    for (const pugi::xml_node sheet : SettingsManager::trackSpritesheets(TRACK)) {
        QString img = QString::fromUtf8(sheet.child("img").attribute("loc").as_string());
        QString json = QString::fromUtf8(sheet.child("json").attribute("loc").as_string());
        paths << Storage::appFile(img.replace(QStringLiteral("/*/"), QStringLiteral("/x4/")))
              << Storage::appFile(json.replace(QStringLiteral("/*/"), QStringLiteral("/x4/")));
    }
    return paths;
}

int build()
{
    RaceWorld world;
    const QStringList paths = sheetPaths();
    // Decoding alone, twice so that both measurements read from a warm file cache.
    double decodeMs = 0;
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < paths.size(); i += 2) {
            QImage image(paths[i]);
            QFile json(paths[i + 1]);
            json.open(QIODevice::ReadOnly);
            const QJsonDocument doc = QJsonDocument::fromJson(json.readAll());
            if (image.isNull() || doc.isNull())
                std::fprintf(stderr, "cannot decode %s\n", qPrintable(paths[i]));
        }
        decodeMs = timer.nsecsElapsed() / 1e6;
    }
    print("decode_ms", decodeMs);
    QElapsedTimer timer;
    timer.start();
    GameScreen *race = world.enterRace();
    spin([] { return Global::stage3DProxy->visible(); });
    print("sheets_loaded_ms", timer.nsecsElapsed() / 1e6);
    spin([race] { return race->phase() == GameScreen::Phase::Building; });
    print("scene_made_ms", timer.nsecsElapsed() / 1e6);
    world.frame(); // the first frame uploads the textures
    print("build_ms", timer.nsecsElapsed() / 1e6);
    return 0;
}

int memory()
{
    RaceWorld world;
    qint64 bytes = 0;
    const QStringList paths = sheetPaths();
    for (int i = 0; i < paths.size(); i += 2) {
        const QSize size = QImageReader(paths[i]).size();
        bytes += qint64(size.width()) * size.height() * 4;
    }
    print("sheet_kb", bytes / 1024.0);
    print("setup_peak_kb", double(peakKb()));
    GameScreen *race = world.enterRace();
    spin([race] { return race->phase() == GameScreen::Phase::Building; });
    print("built_peak_kb", double(peakKb()));
    world.frame();
    print("first_frame_peak_kb", double(peakKb()));
    spin([race] { return race->phase() == GameScreen::Phase::Running; });
    while (race->phase() == GameScreen::Phase::Running)
        world.frame();
    print("race_peak_kb", double(peakKb()));
    return 0;
}

int bare()
{
    // The app's window always has a GL viewport: the bare window is a GL one too.
    QOpenGLWidget window;
    window.resize(1920, 1080);
    window.show();
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < 500)
        QCoreApplication::processEvents();
    print("bare_peak_kb", double(peakKb()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bramble"));
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (mode == QLatin1String("bare"))
        return bare();
    Fonts::registerEmbeddedFonts();
    if (mode == QLatin1String("frames"))
        return frames();
    if (mode == QLatin1String("build"))
        return build();
    if (mode == QLatin1String("memory"))
        return memory();
    std::fprintf(stderr, "usage: bench_race frames|build|memory|bare\n");
    return 2;
}
