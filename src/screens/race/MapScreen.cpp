/*
 * Fills the screen with a map holding one button per track and turns a press into the state the
 * race starts from. onReady() wires each button to choose(), which puts a newly made track and a
 * picture of this screen into Global and only then asks for the switch.
 */
#include "MapScreen.h"

#include "RaceSetup.h"
#include "screens/Global.h"
#include "screens/race/Track.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/Save.h"
#include "core/TransitionManager.h"
#include "platform/display/Stage.h"
#include "ui/ButtonShadow.h"
#include "ui/FilterButton.h"

void MapScreen::onReady()
{
    Global::stage->setFrameRate(24);
    Clip *art = showArt(QStringLiteral("MapSelection"));
    for (int n = 1; n <= TRACKS; ++n) {
        Clip *button = art->button(QStringLiteral("track%1btn").arg(n));
        const QString label = QStringLiteral("track%1text").arg(n);
        button->textField(label)->setText(Lang::text(label));
        Clip *star = button->childClip(QStringLiteral("track%1star").arg(n));
        const int best = Save::bestScore(n);
        // A best of 0 counts as no score yet, so the star is hidden instead of showing 0.
        if (best != 0)
            star->textField(QStringLiteral("star_text"))->setText(QString::number(best));
        else
            star->setVisible(false);
        new FilterButton(button, {ButtonShadow::filter()});
        button->setScale(REST_SCALE);
        hoverScale(button, 1, REST_SCALE);
        react(connect(button, &DisplayObject::clicked, this, [this, n] { choose(n); }));
    }
    placePrompt(art, QStringLiteral("choose_track_txt"));
    addBackButton(QStringLiteral("DogPickerScreen"));
    // The home button comes before the info button, which takes its place from the home button's
    // position.
    addHomeButton();
    addInfoButton();
    promptSoon(QStringLiteral("choose_track"));
}

void MapScreen::choose(int n)
{
    // leaveFor() would ignore a second press, but the globals below are written before it is
    // reached, so the check has to come first.
    if (leaving())
        return;
    std::shared_ptr<Track> track = RaceSetup::trackFromEntry(QStringLiteral("game%1").arg(n));
    // A definition without a track name cannot be raced: the press is ignored.
    if (track->name().isEmpty())
        return;
    Global::currentTrack = track;
    Global::screenFreeze = TransitionManager::bitmapDisplayObject(Global::stage, this).convertToFormat(QImage::Format_RGB32);
    leaveFor(QStringLiteral("GameScreen"));
}
