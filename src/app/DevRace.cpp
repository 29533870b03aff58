#include "DevRace.h"

#include "Bramble.h"
#include "Global.h"
#include "screens/race/Contestant.h"
#include "screens/race/Track.h"
#include "content/XMLManager.h"
#include "core/StateManager.h"
#include "platform/io/Log.h"
#include "platform/device/Microphone.h"
#include "platform/io/Ticker.h"

#include <QCoreApplication>

namespace {

std::shared_ptr<Track> trackNamed(const QString &name)
{
    if (Global::gamesLoader && Global::gamesLoader->xml()) {
        for (pugi::xml_node game : Global::gamesLoader->xml()->document_element().children()) {
            if (QString::fromUtf8(game.attribute("trackName").as_string()) == name)
                return std::make_shared<Track>(name, game.attribute("time").as_double(),
                                               game.attribute("finalInterval").as_double());
        }
    }
    return std::make_shared<Track>(name, 30, 10);
}

void startRace(const QStringList &parts)
{
    static std::unique_ptr<Microphone> mic;
    mic = Microphone::getMicrophone();
    if (mic && !mic->isFake())
        mic.reset(); // only a recording stands in for the child's voice here
    if (mic)
        mic->setGain(Global::gain);
    Global::mic = mic.get();
    Global::currentTrack = trackNamed(parts.value(0));
    Global::contestant1 = std::make_shared<Contestant>();
    Global::contestant1->setDogID(std::clamp(parts.value(1, QStringLiteral("1")).toInt(), 1, 4));
    Global::currentContestant = Global::contestant1;
    Log::line(QStringLiteral("[ DevRace ] Racing %1 with dog %2 by %3").arg(Global::currentTrack->name())
                  .arg(Global::currentContestant->dogID()).arg(mic ? QStringLiteral("voice") : QStringLiteral("touch")));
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
        auto raced = std::make_shared<bool>(false);
        QObject::connect(StateManager::getInstance(), &StateManager::stateChanged, qApp, [parts, quitAfter, raced](const QString &name) {
            if (name == QLatin1String("GameScreen")) {
                *raced = true;
            } else if (*raced && quitAfter) {
                QCoreApplication::quit();
            } else if (name == QLatin1String("MenuScreen") && !*raced) {
                Ticker::instance().callLater(0, qApp, [parts] { startRace(parts); });
            }
        });
    });
}
