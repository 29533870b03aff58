#pragma once

#include "Track.h"

#include <QString>
#include <memory>

// What the set-up of a race writes into Global, kept out of the screens so tests can drive it
// alone: the control mode with its microphone, the default track, a fresh contestant.
class RaceSetup
{
public:
    // A new set-up: voice takes the default microphone into Global::mic at Global::gain (none
    // found: logged, and the race runs by taps); touch empties it. Then the track of "game1"
    // and a fresh contestant.
    static void start(bool voice);
    // A track made afresh from the race definitions entry ("game1" ...); an entry or attribute
    // that is missing gives an empty name and zeros.
    static std::shared_ptr<Track> trackFromEntry(const QString &entry);
    // The track of the race definitions entry whose trackName is that name; none if no entry has it.
    static std::shared_ptr<Track> trackNamed(const QString &trackName);
    // The bark of dog 1 to 4.
    static QString barkFor(int dog);
    // Releases the microphone taken by the last voice set-up (Global::mic becomes empty).
    static void releaseMicrophone();
};
