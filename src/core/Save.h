#pragma once

#include <QString>

class KeyValueStore;

// The values kept on the device: language, sound volume, the best score of each track and
// whether a grown-up allows sending messages and photos. Every write goes straight to the store
// "bramble_data".
class Save
{
public:
    // The language of a fresh install.
    static inline const QString DEFAULT_LANGUAGE = QStringLiteral("cy");

    static void init();
    static bool isOpen();

    static QString language();
    static void setLanguage(const QString &value);
    static double volume();
    static void setVolume(double value);
    // The best score of track 1 to 3, stored under map1score to map3score; any other track
    // has none (reads 0, stores nothing).
    static constexpr int TRACKS = 3;
    static int bestScore(int track);
    static void setBestScore(int track, int score);
    // The stored value's name for track 1 to 3 ("map1score" ...); empty for any other.
    static QString bestScoreKey(int track);
    // On unless a grown-up has switched it off; a store written before the switch existed
    // reads as on.
    static bool sending();
    static void setSending(bool on);

    static KeyValueStore &store();
    // Tests reopen the store as a restart would.
    static void closeForTesting();
};
