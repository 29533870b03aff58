#include "CloseUpScreen.h"

#include "RaceSetup.h"
#include "screens/Global.h"
#include "screens/race/Contestant.h"
#include "content/Clip.h"
#include "platform/display/Stage.h"
#include "platform/io/Ticker.h"
#include "ui/SoundEmbed.h"

#include <algorithm>

void CloseUpScreen::onReady()
{
    Global::stage->setFrameRate(24);
    const int dog = std::clamp(Global::currentContestant ? Global::currentContestant->dogID() : 1, 1, 4);
    Clip *art = showArt(QStringLiteral("CloseUp%1").arg(dog));
    react(connect(art, &DisplayObject::clicked, this, [this] { leaveFor(QStringLiteral("MapScreen")); }));
    // Both calls belong to this screen: leaving it (by the press or the back key) cancels them.
    const QString bark = RaceSetup::barkFor(dog);
    Ticker::instance().callLater(BARK_MS, this, [bark] { SoundEmbed::play_sound(bark); });
    Ticker::instance().callLater(SHOW_MS, this, [this] { leaveFor(QStringLiteral("MapScreen")); });
}
