/*
 * Ties each dog button to its number, which picks the clip, the bark and the ID stored in the
 * current contestant before the close-up opens.
 */
#include "DogPickerScreen.h"

#include "RaceSetup.h"
#include "screens/Global.h"
#include "screens/race/Contestant.h"
#include "content/Clip.h"
#include "platform/display/Stage.h"
#include "ui/ButtonShadow.h"
#include "ui/FilterButton.h"
#include "ui/SoundEmbed.h"

void DogPickerScreen::onReady()
{
    Global::stage->setFrameRate(24);
    Clip *art = showArt(QStringLiteral("DogSelection"));
    for (int n = 1; n <= DOGS; ++n) {
        Clip *dog = art->button(QStringLiteral("dog%1Btn").arg(n));
        new FilterButton(dog, {ButtonShadow::filter()});
        // Read once, before any hover: pointerOver scales from this value, so repeated hovers give
        // 1.05 times rest instead of compounding.
        const double rest = dog->scaleX();
        const QString bark = RaceSetup::barkFor(n);
        react(connect(dog, &DisplayObject::pointerOver, this, [dog, rest, bark] {
            dog->setScale(rest * 1.05);
            SoundEmbed::play_sound(bark, false);
        }));
        react(connect(dog, &DisplayObject::pointerOut, this, [dog, rest] { dog->setScale(rest); }));
        react(connect(dog, &DisplayObject::clicked, this, [this, n] {
            // Once leaving has begun, a further press must not replace the stored dog.
            if (leaving())
                return;
            // The ID needs a contestant to hold it, so contestant1 becomes current when none is
            // set.
            if (!Global::currentContestant)
                Global::currentContestant = Global::contestant1;
            Global::currentContestant->setDogID(n);
            leaveFor(QStringLiteral("CloseUpScreen"));
        }));
    }
    placePrompt(art, QStringLiteral("choose_dog_txt"));
    addBackButton(QStringLiteral("InputSelectionScreen"));
    addHomeButton();
    addInfoButton();
    promptSoon(QStringLiteral("choose_dog"));
}
