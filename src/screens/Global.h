#pragma once

#include "core/DisplayValues.h"

#include <QImage>
#include <QString>
#include <memory>

class Contestant;
class Microphone;
class Stage;
class Stage3DManager;
class Stage3DProxy;
class Track;
class XMLManager;

// The application-wide values every screen shares. Never saved; nothing resets them between
// screens except their writers.
struct Global
{
    static constexpr double ORIGINAL_WIDTH = DisplayValues::ORIGINAL_WIDTH;
    static constexpr double ORIGINAL_HEIGHT = DisplayValues::ORIGINAL_HEIGHT;
    static inline const QString SETTINGS_LOC = QStringLiteral("xml/settings.xml");

    // The display values live below the screens, where the toolkit can read them.
    static inline double &scaleFactor = DisplayValues::scaleFactor;
    static inline Stage *&stage = DisplayValues::stage;
    static inline double &stageWidth = DisplayValues::stageWidth;
    static inline double &stageHeight = DisplayValues::stageHeight;
    static inline double gain = 0;
    static inline Microphone *mic = nullptr;
    static inline XMLManager *gamesLoader = nullptr;
    static inline Stage3DManager *stage3DManager = nullptr;
    static inline Stage3DProxy *stage3DProxy = nullptr;
    static inline std::shared_ptr<Track> currentTrack;
    static inline std::shared_ptr<Contestant> currentContestant;
    // Made by the race set-up (RaceSetup) before the dog picker.
    static inline std::shared_ptr<Contestant> contestant1;
    static inline bool best_score = false;
    static inline QImage screenFreeze;
    static inline QString back_screen;
};
