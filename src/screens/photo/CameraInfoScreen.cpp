/*
 * Builds the instruction overlay: a background, a swiper filled with the pages from makePage, and
 * two buttons above them. The back button just takes the screen off its parent, and that removal
 * is what tells the opener it is closed; home switches the state instead. purge cleans up the
 * swiper before the base class does its part.
 */
#include "CameraInfoScreen.h"

#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/StateManager.h"
#include "screens/menu/MenuScreen.h"
#include "ui/Layout.h"
#include "ui/Swiper.h"

CameraInfoScreen::CameraInfoScreen()
{
    _sf = Global::scaleFactor;
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
    setName(QStringLiteral("CameraInfoScreen"));
}

// number counts from 1 and picks both the symbol and its text: 3 gives CameraInfo3 and
// camera_instruc_3.
Clip *CameraInfoScreen::makePage(int number)
{
    Clip *page = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("CameraInfo%1").arg(number));
    // Here English is frame 2 and the other languages frame 1, the reverse of the title on the
    // video list.
    page->childClip(QStringLiteral("title_mc"))->gotoAndStop(Lang::language() == Lang::LANG_EN ? 2 : 1);
    page->textField(QStringLiteral("info_txt"))->setText(Lang::text(QStringLiteral("camera_instruc_%1").arg(number)));
    // The last page pictures the e-mail form, whose labels need their own translations.
    if (number == PAGES) {
        Clip *form = page->childClip(QStringLiteral("email_mc"));
        form->textField(QStringLiteral("to_lbl"))->setText(Lang::text(QStringLiteral("send_to")));
        form->textField(QStringLiteral("from_lbl"))->setText(Lang::text(QStringLiteral("send_from")));
        form->textField(QStringLiteral("sub_lbl"))->setText(Lang::text(QStringLiteral("send_subject")));
        form->textField(QStringLiteral("message_lbl"))->setText(Lang::text(QStringLiteral("send_message")));
    }
    page->setScale(_sf);
    return page;
}

void CameraInfoScreen::onReady()
{
    Clip *background = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("InfoScreen"));
    addChild(background);
    fillArea(background, QRectF(0, 0, _stageWidth, _stageHeight));

    QList<DisplayObject *> pages;
    for (int i = 1; i <= PAGES; ++i)
        pages << makePage(i);
    m_swiper = new Swiper;
    m_swiper->create_text(pages);
    addChild(m_swiper);
    // Whole pixels: a stage 721 high puts the swiper at y 360.
    m_swiper->setY(int(_stageHeight) / 2);

    const double m = 40 * _sf;
    Clip *back = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("CameraArrowBtn"));
    back->setScale(_sf);
    back->setPos(int(back->width()) / 2 + m, int(back->height()) / 2 + m);
    addChild(back);
    Clip *home = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("HomeBtn"));
    home->setScale(_sf);
    home->setPos(_stageWidth - int(home->width()) / 2 - m, int(home->height()) / 2 + m);
    addChild(home);

    // The overlay's presses go no further: the screen beneath must not react to them.
    setStopsPointerPropagation(true);
    react(connect(back, &DisplayObject::clicked, this, [this] { removeFromParent(); }));
    react(connect(home, &DisplayObject::clicked, this, [] { StateManager::state<MenuScreen>(); }));
}

void CameraInfoScreen::purge()
{
    // m_swiper is null when purge comes before onReady.
    if (m_swiper)
        m_swiper->cleanup();
    State::purge();
}
