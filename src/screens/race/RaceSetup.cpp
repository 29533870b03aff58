/*
 * Builds the race state that the screens share through Global, from the chosen control mode and
 * the XML race definitions. start() replaces the microphone, track and contestant together, and
 * both track lookups end in trackFromEntry(), which makes a new Track on each call. Global::mic
 * only borrows the object that s_mic owns, so the two must change together.
 */
#include "RaceSetup.h"

#include "screens/Global.h"
#include "screens/race/Track.h"
#include "screens/race/Contestant.h"
#include "content/XMLManager.h"
#include "core/Save.h"
#include "platform/io/Log.h"
#include "platform/device/Microphone.h"

namespace {
// The microphone Global::mic points at, owned here for the set-up and the races after it.
std::unique_ptr<Microphone> s_mic;
} // namespace

void RaceSetup::start(bool voice)
{
    // Comes first so that touch mode ends with no microphone and an earlier one is let go before
    // another is requested.
    releaseMicrophone();
    if (voice) {
        s_mic = Microphone::getMicrophone();
        if (!s_mic)
            Log::line(QStringLiteral("No Microphone Detected!"));
        else
            // Capture never plays back here, so there is no monitor volume or loop-back to set:
            // the level is read while nothing is heard.
            s_mic->setGain(Global::gain);
        Global::mic = s_mic.get();
    }
    Global::currentTrack = trackFromEntry(QStringLiteral("game1"));
    Global::contestant1 = std::make_shared<Contestant>();
    Global::currentContestant = Global::contestant1;
}

std::shared_ptr<Track> RaceSetup::trackFromEntry(const QString &entry)
{
    // A default node is null, and pugixml reads attributes of a null node as empty text, so
    // missing definitions need no branch of their own.
    pugi::xml_node node;
    if (Global::gamesLoader && Global::gamesLoader->xml())
        node = Global::gamesLoader->xml()->document_element().child(entry.toUtf8().constData());
    return std::make_shared<Track>(QString::fromUtf8(node.attribute("trackName").as_string()),
                                   QString::fromUtf8(node.attribute("time").as_string()).toDouble(),
                                   QString::fromUtf8(node.attribute("finalInterval").as_string()).toDouble());
}

std::shared_ptr<Track> RaceSetup::trackNamed(const QString &trackName)
{
    if (!Global::gamesLoader || !Global::gamesLoader->xml())
        return nullptr;
    for (pugi::xml_node game : Global::gamesLoader->xml()->document_element().children()) {
        // The first match wins, and its element name serves as the entry to read.
        if (QString::fromUtf8(game.attribute("trackName").as_string()) == trackName)
            return trackFromEntry(QString::fromUtf8(game.name()));
    }
    return nullptr;
}

QString RaceSetup::barkFor(int dog)
{
    switch (dog) {
    case 2:
        return QStringLiteral("woof5");
    case 3:
        return QStringLiteral("woof3");
    case 4:
        return QStringLiteral("woof4");
    // Covers dog 1 and any number outside 2 to 4.
    default:
        return QStringLiteral("woof1");
    }
}

void RaceSetup::releaseMicrophone()
{
    // The borrowed pointer is cleared before its object is destroyed, so it never points at a dead
    // microphone.
    Global::mic = nullptr;
    s_mic.reset();
}
