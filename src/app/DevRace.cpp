/*
 * Turns one environment variable into a chain of signal handlers: the Running phase, then the menu
 * becoming current, then the GPU context settling, and last startRace(), which fills the shared
 * race values and switches to GameScreen. Nothing is hooked up when the variable is empty. It has
 * to be called before the entry point reaches Running, because that phase change is what starts
 * the chain.
 */
#include "DevRace.h"

#include "Bramble.h"
#include "screens/Global.h"
#include "core/StateManager.h"
#include "platform/gl/Stage3DProxy.h"
#include "platform/io/Log.h"
#include "platform/io/Ticker.h"
#include "screens/race/Contestant.h"
#include "screens/race/RaceSetup.h"
#include "screens/race/Track.h"

#include <QCoreApplication>

namespace {

void startRace(const QStringList &parts)
{
    // Voice only when a recording stands in for the child's voice (BRAMBLE_MIC).
    RaceSetup::start(!qEnvironmentVariable("BRAMBLE_MIC").isEmpty());
    // This follows RaceSetup::start() because the code below dereferences the current track and
    // contestant, which are null in Global until something sets them.
    const QString name = parts.value(0);
    if (std::shared_ptr<Track> track = RaceSetup::trackNamed(name))
        Global::currentTrack = track;
    else
        Log::line(QStringLiteral("[ DevRace ] No track named '%1': racing %2").arg(name.left(32), Global::currentTrack->name()));
    // A missing dog counts as 1. Text that is no number converts to 0 and is raised to 1, and 7 is
    // lowered to 4.
    Global::currentContestant->setDogID(std::clamp(parts.value(1, QStringLiteral("1")).toInt(), 1, 4));
    Log::line(QStringLiteral("[ DevRace ] Racing %1 with dog %2 by %3").arg(Global::currentTrack->name())
                  .arg(Global::currentContestant->dogID()).arg(Global::mic ? QStringLiteral("voice") : QStringLiteral("touch")));
    StateManager::stateNamed(QStringLiteral("GameScreen"));
}

} // namespace

void DevRace::startIfRequested(Bramble &entry)
{
    const QString spec = qEnvironmentVariable("BRAMBLE_RACE");
    if (spec.isEmpty())
        return;
    const QStringList parts = spec.split(QLatin1Char(','));
    const bool quitAfter = qEnvironmentVariable("BRAMBLE_QUIT_AT") == QLatin1String("race");
    QObject::connect(&entry, &Bramble_EntryPoint::phaseChanged, &entry, [parts, quitAfter](Bramble_EntryPoint::Phase phase) {
        if (phase != Bramble_EntryPoint::Phase::Running)
            return;
        // Shared by later calls of the handler: once the race has been shown, coming back to the
        // menu does not start another.
        auto raced = std::make_shared<bool>(false);
        QObject::connect(StateManager::getInstance(), &StateManager::stateChanged, qApp, [parts, quitAfter, raced](const QString &name) {
            if (name == QLatin1String("GameScreen")) {
                *raced = true;
            } else if (*raced && quitAfter) {
                QCoreApplication::quit();
            } else if (name == QLatin1String("MenuScreen") && !*raced) {
                // As the race button does, the race waits for the GPU context.
                Ticker::instance().callLater(0, qApp, [parts] {
                    // The race starts whether or not a context was obtained, since the flag passed
                    // here is ignored.
                    if (Global::stage3DProxy)
                        Global::stage3DProxy->whenSettled(qApp, [parts](bool) { startRace(parts); });
                    else
                        startRace(parts);
                });
            }
        });
    });
}
