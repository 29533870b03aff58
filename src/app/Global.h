/*
 * Holds one program-wide copy of each value as an inline static member, so no source file has to
 * define them. The raw pointers start null and are not owned here: whoever destroys such an object
 * must also clear its pointer, and readers such as DevRace test before use. The track and the
 * contestants are shared instead.
 */
#pragma once

#include "screens/race/Contestant.h"
#include "screens/race/Track.h"

#include <QImage>
#include <QString>
#include <memory>

class Microphone;
class Stage;
class Stage3DManager;
class Stage3DProxy;
class XMLManager;

// The application-wide values every screen shares. Never saved; nothing resets them between
// screens except their writers.
struct Global
{
    static constexpr double ORIGINAL_WIDTH = 1920;
    static constexpr double ORIGINAL_HEIGHT = 1080;
    static inline const QString SETTINGS_LOC = QStringLiteral("xml/settings.xml");

    static inline double scaleFactor = 1;
    static inline Stage *stage = nullptr;
    static inline double stageWidth = 0;
    static inline double stageHeight = 0;
    static inline double gain = 0;
    static inline Microphone *mic = nullptr;
    static inline XMLManager *gamesLoader = nullptr;
    static inline Stage3DManager *stage3DManager = nullptr;
    static inline Stage3DProxy *stage3DProxy = nullptr;
    static inline std::shared_ptr<Track> currentTrack;
    static inline std::shared_ptr<Contestant> currentContestant;
    // Created during static initialisation, unlike the two above, which stay null until a writer
    // sets them.
    static inline std::shared_ptr<Contestant> contestant1 = std::make_shared<Contestant>();
    static inline bool best_score = false;
    static inline QImage screenFreeze;
    static inline QString back_screen;
};
