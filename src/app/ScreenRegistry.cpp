#include "ScreenRegistry.h"

#include "screens/menu/MenuScreen.h"
#include "screens/menu/SplashScreen.h"
#include "screens/online/VideoScreen.h"
#include "screens/online/VideoSelectionScreen.h"

QList<ScreenClass> ScreenRegistry::screens()
{
    return {
        ScreenClass::of<SplashScreen>(),
        ScreenClass::of<MenuScreen>(),
        ScreenClass::of<VideoScreen>(),
        ScreenClass::of<VideoSelectionScreen>(),
    };
}
