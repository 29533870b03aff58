#include "AutomationApp.h"
#include "Bramble.h"
#include "DevRace.h"
#include "platform/Fonts.h"
#include "platform/Log.h"
#include "platform/SnapshotWriter.h"
#include "platform/Stage.h"
#include "platform/StageView.h"
#include "platform/Ticker.h"
#include "core/StateManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <unistd.h>

namespace {

// BRAMBLE_QUIT_AT=launch|menu ends the run at that point (for the start-up benchmark).
void quitWhenReached(StageView &view, Bramble &entry)
{
    const QString at = qEnvironmentVariable("BRAMBLE_QUIT_AT");
    if (at == QLatin1String("launch")) {
        // The launch image is placed when the entry becomes ready; it has been painted by the
        // frame after that.
        QObject::connect(&entry, &Bramble_EntryPoint::phaseChanged, &view, [&view](Bramble_EntryPoint::Phase phase) {
            if (phase != Bramble_EntryPoint::Phase::Ready)
                return;
            view.viewport()->repaint();
            QCoreApplication::quit();
        });
    } else if (at == QLatin1String("menu")) {
        QObject::connect(&entry, &Bramble_EntryPoint::phaseChanged, &view, [](Bramble_EntryPoint::Phase phase) {
            if (phase != Bramble_EntryPoint::Phase::Running)
                return;
            QObject::connect(StateManager::getInstance(), &StateManager::stateChanged, qApp, [](const QString &name) {
                if (name == QLatin1String("MenuScreen"))
                    QCoreApplication::quit();
            });
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The web engine refuses to start as root unless its sandbox is off (CI runs as root).
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bramble"));
    QCoreApplication::setOrganizationName(QStringLiteral("bramble"));
    Fonts::registerEmbeddedFonts();

    Stage stage;
    StageView view(&stage);
    view.showOnDevice();
    Ticker::instance().startRealTime();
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
