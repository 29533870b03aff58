/*
 * Lays out the about page in one pass and then leaves it to callbacks: the scroller moves the
 * text, a timer plays the welcome, and two buttons switch screens. The home button is placed
 * before the privacy button, whose position is worked out from it. purge() undoes the scroller's
 * hold before the base class cleans up.
 */
#include "AboutScreen.h"

#include "ScreenParts.h"
#include "screens/Global.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "content/atlas/SpritesheetManager.h"
#include "core/AnalyticsManager.h"
#include "core/StateManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/io/Ticker.h"
#include "ui/ScrollController.h"
#include "ui/ShadowedButton.h"
#include "ui/SoundEmbed.h"

AboutScreen::AboutScreen()
{
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

void AboutScreen::onReady()
{
    Global::stage->setFrameRate(24);
    AnalyticsManager::track(QStringLiteral("AboutScreen"));

    // The art is drawn around its left-middle origin: its top meets the top of the screen.
    m_art = ScreenParts::addWindow(this, QStringLiteral("AboutScreenMC"));
    m_art->setY(m_art->height() / 2);

    Clip *holder = m_art->childClip(QStringLiteral("about_txt_mc"));
    TextField *text = holder->textField(QStringLiteral("about_txt"));
    text->setAutoSize(true);
    text->setText(Lang::text(QStringLiteral("about_txt")));
    // Dragged and flung within the panel, springing back at either end.
    m_scroller = new ScrollController(this);
    // The text holder is what moves, the txt_size clip marks out the panel, and the stage is the
    // one all screens share.
    m_scroller->addScrollControll(holder, m_art->childClip(QStringLiteral("txt_size")), Global::stage);

    Bitmap *bramble = atlas::SpritesheetManager::getAssetAsBitmap(QStringLiteral("bramble_side"));
    // 0.6 of the screen's height, in proportion.
    bramble->setScale(bramble->scaleX() * 0.6 * _stageHeight / bramble->height());
    bramble->setPos(_stageWidth - bramble->width(), _stageHeight - bramble->height());
    addChild(bramble);

    // The numbers are tied to this title's art: the poll screen passes 2 for English and 1
    // otherwise.
    ScreenParts::addTitle(this, QStringLiteral("AboutTitle"), Lang::language() == Lang::LANG_EN ? 1 : 2);

    // The sound's name is fixed now and copied into the timer's callback.
    const QString welcome = QStringLiteral("about_") + Lang::language();
    Ticker::instance().callLater(500, this, [welcome] { SoundEmbed::play_sound(welcome); });

    Clip *home = ScreenParts::addCornerButton(this, QStringLiteral("HomeBtn"), ScreenParts::Corner::TopRight, 40);
    react(connect(home, &DisplayObject::clicked, this, [] { StateManager::stateNamed(QStringLiteral("MenuScreen")); }));

    // The privacy page, for grown-ups: beside the home button, open to anyone (reading is safe).
    const double s = Global::scaleFactor;
    Clip *privacy = addShadowedButton(this, QStringLiteral("PrivacyBtn"), s);
    privacy->textField(QStringLiteral("btn_txt"))->setText(Lang::text(QStringLiteral("privacy_btn")));
    // Leaves a gap of 30 scaled units between the two buttons: with home at x 900 and 80 wide,
    // privacy 120 wide and a scale of 1, x is 900 - 40 - 30 - 60 = 770.
    privacy->setPos(home->x() - int(home->width()) / 2 - 30 * s - int(privacy->width()) / 2, home->y());
    react(connect(privacy, &DisplayObject::clicked, this, [] { StateManager::stateNamed(QStringLiteral("PrivacyScreen")); }));
}

void AboutScreen::purge()
{
    // The pointer stays null until onReady() has run, so a screen purged before that has nothing
    // to detach.
    if (m_scroller)
        m_scroller->removeScrollControll();
    State::purge();
}
