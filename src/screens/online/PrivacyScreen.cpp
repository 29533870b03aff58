/*
 * Shows a localised page of text in a window that can be scrolled. The text sits in a field inside
 * a holder clip; the scroller is attached to that holder in onReady() and taken down in purge().
 */
#include "PrivacyScreen.h"

#include "ScreenParts.h"
#include "screens/Global.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/AnalyticsManager.h"
#include "core/StateManager.h"
#include "platform/display/Stage.h"
#include "ui/ScrollController.h"

PrivacyScreen::PrivacyScreen()
{
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

void PrivacyScreen::onReady()
{
    Global::stage->setFrameRate(24);
    AnalyticsManager::track(QStringLiteral("PrivacyScreen"));

    m_art = ScreenParts::addWindow(this, QStringLiteral("PrivacyScreenMC"));
    Clip *holder = m_art->childClip(QStringLiteral("privacy_txt_mc"));
    TextField *text = holder->textField(QStringLiteral("privacy_txt"));
    // The field takes its height from its text, which differs by language, so the text is filled
    // in before the scroller is given the holder.
    text->setAutoSize(true);
    text->setHtmlText(Lang::markup(QStringLiteral("privacy_txt")));
    m_scroller = new ScrollController(this);
    m_scroller->addScrollControll(holder, m_art->childClip(QStringLiteral("txt_size")), Global::stage);

    ScreenParts::addTitle(this, QStringLiteral("PrivacyTitle"), Lang::language() == Lang::LANG_EN ? 1 : 2);

    Clip *back = ScreenParts::addCornerButton(this, QStringLiteral("BackBtn"), ScreenParts::Corner::TopRight, 40);
    react(connect(back, &DisplayObject::clicked, this, [] { StateManager::stateNamed(QStringLiteral("AboutScreen")); }));
}

void PrivacyScreen::purge()
{
    // The scroller exists from onReady() on; a screen purged before that has none to take down.
    if (m_scroller)
        m_scroller->removeScrollControll();
    State::purge();
}
