/*
 * Builds ready-placed pieces from the "scenes" library and the sprite sheets, adds them to the
 * parent it is given and returns them for further wiring. Sizes and positions follow the Global
 * stage size and scale factor at the time of the call, so a later change of either does not move a
 * piece.
 */
#include "ScreenParts.h"

#include "screens/Global.h"
#include "content/AssetLibraryManager.h"
#include "content/Clip.h"
#include "content/atlas/SpritesheetManager.h"
#include "platform/display/Bitmap.h"
#include "ui/ButtonShadow.h"
#include "ui/FilterButton.h"
#include "ui/Layout.h"

namespace ScreenParts {

Clip *addWindow(DisplayObject *screen, const QString &symbol)
{
    Clip *window = AssetLibraryManager::getMC(QStringLiteral("scenes"), symbol);
    screen->addChild(window);
    fillArea(window, QRectF(0, 0, Global::stageWidth, Global::stageHeight));
    return window;
}

Clip *addTitle(DisplayObject *screen, const QString &symbol, int frame)
{
    Clip *title = AssetLibraryManager::getMC(QStringLiteral("scenes"), symbol);
    title->gotoAndStop(frame);
    title->setScale(Global::scaleFactor);
    title->setPos(100 * Global::scaleFactor, 40 * Global::scaleFactor);
    screen->addChild(title);
    return title;
}

Clip *addCornerButton(DisplayObject *screen, const QString &symbol, Corner corner, double margin, FilterButton **button)
{
    const double s = Global::scaleFactor;
    Clip *clip = AssetLibraryManager::getMC(QStringLiteral("scenes"), symbol);
    clip->setScale(s);
    // The clip is already scaled here, so its width is in stage pixels while the margin still
    // needs scaling. With a stage 1000 wide, s = 0.5, a clip 200 wide and margin 40, x is 1000 -
    // 100 - 20 = 880, which leaves 20 pixels to the right edge.
    const double x = Global::stageWidth - int(clip->width()) / 2 - margin * s;
    const double y = corner == Corner::TopRight ? int(clip->height()) / 2 + margin * s
                                                : Global::stageHeight - int(clip->height()) / 2 - margin * s;
    clip->setPos(x, y);
    screen->addChild(clip);
    auto *filter = new FilterButton(clip, {ButtonShadow::filter()});
    if (button)
        *button = filter;
    return clip;
}

Bitmap *addDogPicture(Clip *window)
{
    Bitmap *dog = atlas::SpritesheetManager::getAssetAsBitmap(QStringLiteral("dog_sit"));
    // The dog becomes a child of the scaled window, so the screen's scale is divided out: at
    // scaleFactor 2 a picture of scale 1 gets 0.45.
    dog->setScale(dog->scaleX() * 0.9 / Global::scaleFactor);
    const Clip *anchor = window->childClip(QStringLiteral("send_confirm"));
    dog->setPos(anchor->x() - int(dog->width()) / 2, anchor->y() - int(dog->height()) / 2 - 80);
    window->addChildAt(dog, 2);
    return dog;
}

Clip *addLoader(DisplayObject *screen)
{
    return addWindow(screen, QStringLiteral("LoaderScreen"));
}

} // namespace ScreenParts
