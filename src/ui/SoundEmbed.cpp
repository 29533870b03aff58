/*
 * Finds a sound's file through one constant table and plays it on a single shared player.
 * play_sound() resolves the name, stops the other sounds if asked, reads the saved volume, starts
 * the sound and tells the observer last. random_woof() takes the same path with a name chosen by
 * woofFor().
 */
#include "SoundEmbed.h"

#include "core/Save.h"
#include "platform/io/BrambleError.h"
#include "platform/device/SoundEffectPlayer.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QUrl>

#include <utility>

namespace {

// Identifier → file name (without ".wav") under art/sounds/.
constexpr std::pair<const char *, const char *> SOUNDS[] = {
    {"woof1", "woof_1"},
    {"woof2", "woof_2"},
    {"woof3", "woof_3"},
    {"woof4", "woof_4"},
    {"woof5", "woof_5"},
    {"woof6", "woof_6"},
    {"bed_zoomalong", "bed_zoomalong"},
    {"zoomalong", "c_zoomalong"},
    {"choose_dog", "c_choose_dog"},
    {"choose_track", "c_choose_track"},
    {"well_done", "c_well_done"},
    {"shout_to_go_faster", "c_shout_to_go_faster"},
    {"touch_paw_to_run_faster", "c_touch_paw_to_run_faster"},
    {"about_cy", "c_about_us"},
    {"about_en", "e_about"},
    {"pictures", "c_funky_pictures"},
    {"stickers", "c_drag_stickers_to_pictures"},
    {"send_pictures", "c_send_in_dog_pictures"},
    {"welcome", "c_welcom_to_the_app"},
    {"question", "c_week_question"},
    {"send", "c_send"},
    {"watch", "c_watch"},
};

// Upper bounds of the draw for woof1 to woof5; the rest is woof6.
constexpr double WOOF_THRESHOLDS[] = {0.17, 0.34, 0.51, 0.68, 0.85};

// Empty until setPlayObserver() is called; a later call replaces it, and an empty function ends
// the reports.
SoundEmbed::PlayObserver s_observer;

} // namespace

QStringList SoundEmbed::identifiers()
{
    QStringList list;
    for (const auto &[id, file] : SOUNDS)
        list.append(QString::fromLatin1(id));
    return list;
}

QString SoundEmbed::resourcePath(const QString &the_sound)
{
    for (const auto &[id, file] : SOUNDS) {
        if (the_sound == QLatin1String(id))
            return QStringLiteral(":/sounds/%1.wav").arg(QLatin1String(file));
    }
    throw BrambleError(QStringLiteral("The sound '%1' does not exist").arg(the_sound));
}

SoundEffectPlayer &SoundEmbed::player()
{
    // Lives as long as the application: its effects are Qt objects that need the app.
    static SoundEffectPlayer *shared = new SoundEffectPlayer(QCoreApplication::instance());
    return *shared;
}

void SoundEmbed::play_sound(const QString &the_sound, bool stop_sounds)
{
    // Resolved before anything is stopped: an unknown name throws here and leaves the sounds now
    // playing alone.
    const QString path = resourcePath(the_sound);
    SoundEffectPlayer &shared = player();
    if (stop_sounds)
        shared.stopAll();
    const double volume = Save::volume();
    // The path starts with ":/", so "qrc" in front of it makes the URL form "qrc:/sounds/...".
    shared.play(QUrl(QStringLiteral("qrc") + path), volume);
    if (s_observer)
        s_observer(the_sound, stop_sounds, volume);
}

void SoundEmbed::setPlayObserver(PlayObserver observer)
{
    s_observer = std::move(observer);
}

void SoundEmbed::stop_sounds()
{
    player().stopAll();
}

QString SoundEmbed::woofFor(double r)
{
    int n = 0;
    // Counts the bounds that r has reached: 0.2 passes 0.17 but not 0.34, so n is 1 and the bark
    // is woof2. A draw equal to a bound belongs to the next bark, and from 0.85 on it is woof6.
    while (n < int(std::size(WOOF_THRESHOLDS)) && r >= WOOF_THRESHOLDS[n])
        ++n;
    return QStringLiteral("woof%1").arg(n + 1);
}

QString SoundEmbed::random_woof()
{
    const QString woof = woofFor(QRandomGenerator::global()->generateDouble());
    play_sound(woof);
    return woof;
}
