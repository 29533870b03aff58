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
    static int map1score();
    static void setMap1score(int value);
    static int map2score();
    static void setMap2score(int value);
    static int map3score();
    static void setMap3score(int value);
    // On unless a grown-up has switched it off; a store written before the switch existed
    // reads as on.
    static bool sending();
    static void setSending(bool on);

    static KeyValueStore &store();
    // Tests reopen the store as a restart would.
    static void closeForTesting();
};
