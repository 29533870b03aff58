#include "AutomationApp.h"
#include "Bramble.h"
#include "DevRace.h"
#include "Preloader.h"
#include "platform/io/Log.h"
#include "platform/io/Memory.h"
#include "platform/display/SnapshotWriter.h"
#include "platform/display/Stage.h"
#include "platform/display/StageView.h"
#include "platform/io/Ticker.h"
#include "core/StateManager.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Ends the process once the frame just drawn has reached the window: the benchmark's clock
// stops at a paint, not at a tear-down.
void exitAfterThisFrame()
{
    QMetaObject::invokeMethod(qApp, [] {
        std::fflush(stdout);
        std::_Exit(0);
    }, Qt::QueuedConnection);
}

// Ends the run at the first paint after ready() has happened.
void exitAtNextPaint(StageView &view)
{
    QObject::connect(&view, &StageView::painted, &view, &exitAfterThisFrame, Qt::SingleShotConnection);
}

// BRAMBLE_QUIT_AT=launch|splash|menu ends the run at the first paint of the launch picture,
// of the splash screen, or when the main menu is current (for the start-up benchmark).
void quitWhenReached(StageView &view, Bramble &entry)
{
    const QString at = qEnvironmentVariable("BRAMBLE_QUIT_AT");
    if (at == QLatin1String("launch")) {
        QObject::connect(&entry, &Bramble_EntryPoint::launchImageShown, &view, [&view] { exitAtNextPaint(view); });
    } else if (at == QLatin1String("splash") || at == QLatin1String("menu")) {
        const QString screen = at == QLatin1String("splash") ? QStringLiteral("SplashScreen") : QStringLiteral("MenuScreen");
        QObject::connect(&entry, &Bramble_EntryPoint::phaseChanged, &view, [&view, screen](Bramble_EntryPoint::Phase phase) {
            if (phase != Bramble_EntryPoint::Phase::Running)
                return;
            QObject::connect(StateManager::getInstance(), &StateManager::stateChanged, &view, [&view, screen](const QString &name) {
                if (name == screen)
                    exitAtNextPaint(view);
            });
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    Memory::returnBigBlocks();
    // The web engine refuses to start as root unless its sandbox is off (CI runs as root).
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bramble"));
    QCoreApplication::setOrganizationName(QStringLiteral("bramble"));
    // The launch pictures decode while the window opens, so the first of them is ready for
    // one of the window's first paints. The embedded fonts are registered by the start-up
    // chain once the launch picture is up.
    Preloader::startDecoding();
    // The clock runs while the window opens: the first frame, on which the start-up chain
    // places the launch image, comes one frame interval from here.
    Ticker::instance().startRealTime();

    Stage stage;
    StageView view(&stage);
    view.showOnDevice();
    SnapshotWriter::startIfRequested(&view);
    AutomationApp::startIfRequested(&view);

    Bramble entry;
    quitWhenReached(view, entry);
    DevRace::startIfRequested(entry);
    stage.addChild(&entry);
    const int code = app.exec();
    stage.removeChild(&entry);
    return code;
}
