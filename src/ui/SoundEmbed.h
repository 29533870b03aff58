#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class SoundEffectPlayer;

// The app's built-in sounds, each under an identifier, and the one player they all go through.
// Sounds are WAV files embedded under qrc:/sounds/.
class SoundEmbed
{
public:
    // Stops every playing sound first when stop_sounds is true, then plays the_sound once at
    // the volume saved at this moment. An unknown identifier raises BrambleError.
    static void play_sound(const QString &the_sound, bool stop_sounds = true);
    // Stops every sound that is playing. Screens that start long sounds (the race music)
    // call it when they are left, or the sound plays on over the next screen.
    static void stop_sounds();
    // Plays one of the six barks at random (stopping the others); returns its identifier.
    static QString random_woof();
    // The bark for a draw r in [0, 1): woof1 to woof5 take 0.17 each, woof6 the last 0.15.
    static QString woofFor(double r);

    static QStringList identifiers();
    // The resource file of a sound (":/sounds/woof_1.wav"); raises BrambleError when unknown.
    static QString resourcePath(const QString &the_sound);

    // Told of every sound play_sound starts: its identifier, whether it stopped the others and
    // the volume it started with (the automation channel keeps the record). One observer.
    using PlayObserver = std::function<void(const QString &the_sound, bool stopped_others, double volume)>;
    static void setPlayObserver(PlayObserver observer);

    // The shared player, made on first use.
    static SoundEffectPlayer &player();
};
