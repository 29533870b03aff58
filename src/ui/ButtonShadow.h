#pragma once

#include "DropShadowFilter.h"

// The one shadow every button of the app shows at rest.
class ButtonShadow
{
public:
    // Made on first use, so start-up must have set DisplayValues::scaleFactor before the first button.
    static const DropShadowFilter &filter();
};
