#pragma once

#include <QString>

class Bitmap;
class Clip;
class DisplayObject;
class FilterButton;

// The pieces the online screens build the same way: the window that covers the screen, the
// title in its corner, the round corner buttons and the sitting dog beside a form. Nodes are
// named after their library symbol or picture, so scripts can find them.
namespace ScreenParts {

// A clip of "scenes", added to the screen and scaled to cover it.
Clip *addWindow(DisplayObject *screen, const QString &symbol);
// The title at (100, 40) design pixels, showing the given frame.
Clip *addTitle(DisplayObject *screen, const QString &symbol, int frame);

enum class Corner { TopRight, BottomRight };
// A button centred on its origin, scaled to the screen, margin design pixels from the corner,
// with the shared shadow. *button (when given) receives the FilterButton.
Clip *addCornerButton(DisplayObject *screen, const QString &symbol, Corner corner, double margin,
                      FilterButton **button = nullptr);

// The picture "dog_sit" centred on the window's send_confirm (80 design pixels higher), at
// child index 2 of the window.
Bitmap *addDogPicture(Clip *window);

// The loading overlay, "LoaderScreen", covering the screen on top of everything.
Clip *addLoader(DisplayObject *screen);

}
