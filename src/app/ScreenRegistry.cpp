#include "ScreenRegistry.h"

#include "screens/menu/MenuScreen.h"
#include "screens/menu/SplashScreen.h"

QList<ScreenClass> ScreenRegistry::screens()
{
    return {
        ScreenClass::of<SplashScreen>(),
        ScreenClass::of<MenuScreen>(),
    };
}
