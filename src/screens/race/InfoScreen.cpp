/*
 * Shows the instruction pages in a swiper and leads back to the screen named in
 * Global::back_screen. onReady builds the pages in order, hands them to the swiper and then adds
 * the navigation buttons; purge cleans up the swiper before the base class.
 */
#include "InfoScreen.h"

#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "platform/display/Stage.h"
#include "ui/Swiper.h"

QString InfoScreen::backTarget(const QString &backScreen)
{
    if (backScreen == QLatin1String("DogPickerScreen") || backScreen == QLatin1String("MapScreen"))
        return backScreen;
    // Any other value, an empty one included, leads to the input selection.
    return QStringLiteral("InputSelectionScreen");
}

void InfoScreen::onReady()
{
    Global::stage->setFrameRate(24);
    showArt(QStringLiteral("InfoScreen"));

    QList<DisplayObject *> pages;
    for (int n = 1; n <= PAGES; ++n)
        pages << makePage(n);
    m_swiper = new Swiper;
    m_swiper->setName(QStringLiteral("Swiper"));
    m_swiper->create_text(pages);
    m_swiper->setY(int(_stageHeight) / 2);
    addChild(m_swiper);

    addBackButton(backTarget(Global::back_screen));
    addHomeButton();
}

Clip *InfoScreen::makePage(int n)
{
    // The page number picks both the artwork and the text: page 2 uses InfoImage2 and
    // game_instruc_2.
    Clip *page = AssetLibraryManager::getMC(QStringLiteral("scenes"), QStringLiteral("InfoImage%1").arg(n));
    page->setScale(_sf);
    // The instruction stands in the middle of its box, however many lines it takes.
    TextField *text = page->textField(QStringLiteral("info_txt"));
    // Measured before the text and auto-size change the box. If it was 200 high and the text needs
    // 120, the spare 80 moves the text down by 40; text taller than the box stays where it is.
    const double boxHeight = text->box().height();
    text->setText(Lang::text(QStringLiteral("game_instruc_%1").arg(n)));
    text->setAutoSize(true);
    const double spare = boxHeight - text->box().height();
    if (spare > 0)
        text->moveBy(0, int(spare / 2));
    if (n == 1) {
        // Pictures of the two choice buttons, labelled like the real ones.
        for (const QString &choice : {QStringLiteral("voice_btn"), QStringLiteral("touch_btn")})
            page->childClip(choice)->textField(QStringLiteral("btn_lbl"))->setText(Lang::text(choice));
    }
    // Each page's artwork must hold both arrows, as they are used without a null check. Frame 1 is
    // the resting look, frame 2 the one under the pointer.
    for (const QString &name : {QStringLiteral("arrow_left_btn"), QStringLiteral("arrow_right_btn")}) {
        Clip *arrow = page->childClip(name);
        arrow->gotoAndStop(1);
        react(connect(arrow, &DisplayObject::pointerOver, this, [arrow] { arrow->gotoAndStop(2); }));
        react(connect(arrow, &DisplayObject::pointerOut, this, [arrow] { arrow->gotoAndStop(1); }));
    }
    return page;
}

void InfoScreen::purge()
{
    // The swiper is null until onReady has run.
    if (m_swiper)
        m_swiper->cleanup();
    SetupScreen::purge();
}
