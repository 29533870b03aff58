/*
 * Shows the result of the race just run and offers the ways on. The dog and score come from
 * Global::currentContestant and the star from Global::best_score, while the buttons and banner are
 * moved out of the art to be laid out in screen units. Racing again leaves the track and
 * contestant in Global as they are and goes straight to GameScreen; a new dog goes back to
 * InputSelectionScreen, where set-up starts over.
 */
#include "ScoreScreen.h"

#include "screens/Global.h"
#include "screens/race/Contestant.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/TransitionManager.h"
#include "platform/display/Stage.h"
#include "platform/display/Tween.h"
#include "ui/ButtonShadow.h"
#include "ui/FilterButton.h"
#include "ui/SoundEmbed.h"

#include <algorithm>

Clip *ScoreScreen::moveOntoScreen(Clip *art, const QString &name)
{
    Clip *clip = art->childClip(name);
    // Once it is a child of the screen the clip no longer follows the art's scaling, so it gets
    // its own scale here. Its position is left to the caller.
    addChild(clip);
    clip->setRotation(0);
    clip->setScale(_sf);
    return clip;
}

void ScoreScreen::onReady()
{
    Global::stage->setFrameRate(24);
    const std::shared_ptr<Contestant> contestant = Global::currentContestant;
    // Without a contestant dog 1 is shown, and the clamp keeps the symbol name within ScoreScreen1
    // to ScoreScreen4.
    const int dog = std::clamp(contestant ? contestant->dogID() : 1, 1, 4);
    Clip *art = showArt(QStringLiteral("ScoreScreen%1").arg(dog));

    const int third = int(_stageWidth / 3);
    Clip *again = moveOntoScreen(art, QStringLiteral("again_btn"));
    // Measured up from the bottom edge: with a height of 768, a scale of 1 and a button 100 high,
    // y is 768 - 50 - 50 = 668.
    const double buttonY = _stageHeight - 50 * _sf - int(again->height()) / 2;
    again->setPos(third, buttonY);
    Clip *fresh = moveOntoScreen(art, QStringLiteral("new_btn"));
    fresh->setPos(2 * third, buttonY);
    for (Clip *button : {again, fresh}) {
        new FilterButton(button, {ButtonShadow::filter()});
        hoverScale(button, _sf * 1.1, _sf);
    }

    // A missing contestant or score shows as 0, and the cast below cuts off any fraction.
    const double score = contestant && contestant->hasScore() ? contestant->score() : 0;
    art->textField(QStringLiteral("scr_txt"))->setText(QString::number(qint64(score)));

    Clip *best = art->childClip(QStringLiteral("personnal_best"));
    best->setVisible(Global::best_score);
    best->textField(QStringLiteral("best_txt"))->setText(Lang::text(QStringLiteral("best_txt")));
    tweened(best);
    // The star starts to fade after 4 seconds and is gone after 5; when it is hidden the tween
    // runs unseen.
    Tween::to(best, BEST_FADE_S, {{"alpha", 0}}, TweenVars().after(BEST_SHOWN_S));

    again->textField(QStringLiteral("btn_lbl"))->setText(Lang::text(QStringLiteral("again_btn")));
    fresh->textField(QStringLiteral("btn_lbl"))->setText(Lang::text(QStringLiteral("new_btn")));

    Clip *banner = moveOntoScreen(art, QStringLiteral("well_done_banner"));
    banner->textField(QStringLiteral("well_done_txt"))->setText(Lang::text(QStringLiteral("well_done_txt")));
    banner->setPos(int(_stageWidth) / 2, 50 * _sf);

    // Stopping the others ends the race music.
    SoundEmbed::play_sound(QStringLiteral("well_done"));
    addHomeButton();

    react(connect(again, &DisplayObject::clicked, this, [this] {
        // Checked before the picture is taken, so a press during the switch cannot overwrite
        // Global::screenFreeze. The other button writes nothing and can rely on leaveFor() alone.
        if (leaving())
            return;
        Global::screenFreeze = TransitionManager::bitmapDisplayObject(Global::stage, this).convertToFormat(QImage::Format_RGB32);
        leaveFor(QStringLiteral("GameScreen"));
    }));
    react(connect(fresh, &DisplayObject::clicked, this, [this] { leaveFor(QStringLiteral("InputSelectionScreen")); }));
}
