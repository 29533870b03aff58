#pragma once

#include <QString>

class Clip;
class DisplayObject;

// The screens' usual button: a "scenes" symbol at the given scale, added to `parent`, with the
// shared shadow. Returns the clip; the FilterButton behind it lives as long as the clip.
Clip *addShadowedButton(DisplayObject *parent, const QString &symbol, double scale);
