/*
 * Shows the splash art scaled to the stage and hands over to the menu when a one-shot timer fires.
 * The timer's id links the two methods: onReady() stores it and purge() cancels it.
 */
#include "SplashScreen.h"

#include "MenuScreen.h"
#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "core/StateManager.h"
#include "platform/display/Stage.h"
#include "platform/io/Ticker.h"
#include "ui/Layout.h"

SplashScreen::SplashScreen()
{
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

void SplashScreen::onReady()
{
    Global::stage->setFrameRate(24);
    m_art = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("SplashScreenMC"));
    addChild(m_art);
    fillArea(m_art, QRectF(0, 0, _stageWidth, _stageHeight));
    m_timer = Ticker::instance().callLater(SHOW_MS, this, [] { StateManager::state<MenuScreen>(); });
}

// The base purge still has to run, so the override ends by calling it.
void SplashScreen::purge()
{
    // Left early (the back key): the menu must not be built a second time.
    Ticker::instance().cancel(m_timer);
    State::purge();
}
