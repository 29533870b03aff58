// The race's costs, printed as figures for run.sh:
//   bench_race frames   - median and worst time of a race frame (race step, 3D scene, overlay,
//                         shown in the window) and the median of an empty frame of the same
//                         GPU context (the window cleared and shown, nothing painted: no scene,
//                         no 3D frame), taken in turn, at the window's size
//   bench_race cpu      - the process's CPU time (every thread, the software renderer's too)
//                         over the wall time of 10 s of race in real time, and the frames shown
//   bench_race idle     - the same over 10 s of empty frames at 24 a second, with no race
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
#include "platform/gl/GpuWindow.h"
#include "platform/display/Stage.h"
#include "platform/gl/Stage3DManager.h"
#include "platform/gl/Stage3DProxy.h"
#include "platform/display/StageView.h"
#include "platform/io/Memory.h"
#include "platform/io/Storage.h"
#include "platform/io/Ticker.h"
#include "screens/race/GameScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <functional>
#include <time.h>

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

// In real time the Ticker runs from its own timer; otherwise spinning moves it by hand.
bool realTime = false;

bool spin(const std::function<bool()> &done, int limitMs = 60000)
{
    QElapsedTimer wall;
    wall.start();
    while (!done()) {
        if (wall.elapsed() > limitMs)
            return false;
        if (!realTime)
            Ticker::instance().advance(1);
        QCoreApplication::processEvents(realTime ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    }
    return true;
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The app's shipped content on a real stage in a shown window, as start-up leaves it.
class RaceWorld
{
public:
    RaceWorld()
    {
        qputenv("BRAMBLE_STORAGE", m_storage.path().toUtf8());
        if (realTime)
            Ticker::instance().startRealTime();
        else
            Ticker::instance().setManual();
        m_view = std::make_unique<StageView>(&m_stage);
        QObject::connect(m_view.get(), &StageView::painted, [this] { ++m_paints; });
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
        // Asking for the proxy makes the GPU slot's window and its context.
        Global::stage3DManager = Stage3DManager::getStage3DManager(&m_stage);
        Global::stage3DProxy = Global::stage3DManager->getFreeStage3DProxy();
        spin([] { return !Global::stage3DProxy->isPending(); });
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

    // Asks for a paint and waits until it has happened: a repaint may be held back until the
    // window has shown the frame before.
    void present()
    {
        // Drawn at once where the window is the race's: its update requests wait on a timer.
        if (GpuWindow *window = cover()) {
            window->render();
            finishGpu();
            return;
        }
        const int before = m_paints;
        m_view->viewport()->update();
        waitForPaint(before);
    }

    // Nothing painted: the race's window only cleared in the sky's colour and shown, so the
    // same context is cleared and shown with no scene and no 3D frame. Needs cover().
    void presentEmpty()
    {
        GpuWindow *window = cover();
        QElapsedTimer timer;
        timer.start();
        const auto paint = window->painter();
        window->setPainter(clearOnly);
        window->render();
        window->setPainter(paint);
        finishGpu();
        m_emptyMs = timer.nsecsElapsed() / 1e6;
    }
    static void clearOnly(QPainter &painter) { painter.fillRect(painter.viewport(), QColor(0x79F4F6)); }
    // The GL window the race's frames are shown in, while it shows them.
    GpuWindow *cover() const
    {
        Stage3DProxy *proxy = Global::stage3DProxy;
        return proxy && proxy->covered() ? proxy->window() : nullptr;
    }
    int paints() const { return m_paints; }
    double emptyMs() const { return m_emptyMs; }
    StageView *view() const { return m_view.get(); }

    void waitForPaint(int before)
    {
        QElapsedTimer wait;
        wait.start();
        while (m_paints == before && wait.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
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
    double m_emptyMs = 0;
    int m_paints = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int frames()
{
    RaceWorld world;
    GameScreen *race = world.enterRace();
    spin([race] { return race->phase() == GameScreen::Phase::Running; });
    for (int i = 0; i < 24; ++i)
        world.frame();
    if (!world.cover()) {
        std::fprintf(stderr, "the race is not shown in the slot's window\n");
        return 1;
    }
    // Race frames and empty ones (the same context cleared and shown, nothing painted) in
    // turn, so that both see the same machine.
    std::vector<double> raceMs;
    std::vector<double> emptyMs;
    QElapsedTimer timer;
    const int paintsBefore = world.paints();
    for (int i = 0; i < 150 && race->phase() == GameScreen::Phase::Running; ++i) {
        timer.start();
        world.frame();
        raceMs.push_back(timer.nsecsElapsed() / 1e6);
        world.presentEmpty();
        emptyMs.push_back(world.emptyMs());
    }
    // Both kinds must have reached the window, or the figures mean nothing.
    const int shown = world.paints() - paintsBefore;
    if (shown < int(raceMs.size() + emptyMs.size())) {
        std::fprintf(stderr, "frames not shown: %d of %zu\n", shown, raceMs.size() + emptyMs.size());
        return 1;
    }
    print("empty_frame_ms", median(emptyMs));
    print("race_frame_ms", median(raceMs));
    print("race_frame_max_ms", *std::max_element(raceMs.begin(), raceMs.end()));
    return 0;
}

int cpu()
{
    realTime = true;
    RaceWorld world;
    GameScreen *race = world.enterRace();
    spin([race] { return race->phase() == GameScreen::Phase::Running; });
    int painted = 0;
    QObject::connect(world.view(), &StageView::painted, [&painted] { ++painted; });
    QElapsedTimer wall;
    const double cpuStart = processCpuSeconds();
    wall.start();
    while (wall.elapsed() < 10000 && race->phase() == GameScreen::Phase::Running)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double cpuSeconds = processCpuSeconds() - cpuStart;
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    print("race_cpu_cores", cpuSeconds / wallSeconds);
    print("race_fps", painted / wallSeconds);
    print("race_wall_s", wallSeconds);
    return 0;
}

// The same window and GPU context with no race: only empty frames (cleared and shown) at the
// race's 24 a second, so that the cores the race takes can be read against what showing
// frames at all takes. The slot is shown with one empty frame, as the race shows it, so the
// frames go where the race's go, at the race's frame rate.
int idle()
{
    realTime = true;
    RaceWorld world;
    Global::stage->setFrameRate(24);
    Stage3DProxy *proxy = Global::stage3DProxy;
    proxy->setVisible(true);
    proxy->showClearFrame();
    GpuWindow *window = world.cover();
    if (!window) {
        std::fprintf(stderr, "the slot is not shown in its window\n");
        return 1;
    }
    int paints = 0;
    // The window is drawn again on every frame of the app's clock while it shows the slot.
    window->setPainter(RaceWorld::clearOnly);
    QObject::connect(window, &GpuWindow::painted, [&paints] { ++paints; });
    spin([&paints] { return paints > 0; });
    QElapsedTimer wall;
    const double cpuStart = processCpuSeconds();
    const int paintsBefore = paints;
    wall.start();
    while (wall.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    print("empty_cpu_cores", (processCpuSeconds() - cpuStart) / wallSeconds);
    print("empty_fps", (paints - paintsBefore) / wallSeconds);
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
    // As the app's window in a race: a raster window with a GL window laid over it, shown and
    // drawn.
    QWidget window;
    window.resize(1920, 1080);
    auto *gl = new GpuWindow;
    gl->setPainter(RaceWorld::clearOnly);
    bool drawn = false;
    QObject::connect(gl, &GpuWindow::painted, [&drawn] { drawn = true; });
    window.show();
    gl->setParent(window.windowHandle());
    gl->setGeometry(window.rect());
    gl->show();
    spin([&drawn] { return drawn; }, 5000); // its buffers exist once it has drawn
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
    Memory::returnBigBlocks(); // as the app's main does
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
    if (mode == QLatin1String("cpu"))
        return cpu();
    if (mode == QLatin1String("idle"))
        return idle();
    std::fprintf(stderr, "usage: bench_race frames|build|memory|cpu|idle|bare\n");
    return 2;
}
