#include "ScreenRegistry.h"

#include "screens/menu/MenuScreen.h"
#include "screens/menu/SplashScreen.h"
#include "screens/online/AboutScreen.h"
#include "screens/online/PollScreen.h"
#include "screens/online/SendScreen.h"
#include "screens/online/SettingsScreen.h"
#include "screens/online/VideoScreen.h"
#include "screens/online/VideoSelectionScreen.h"
#include "screens/race/GameScreen.h"

QList<ScreenClass> ScreenRegistry::screens()
{
    return {
        ScreenClass::of<SplashScreen>(),
        ScreenClass::of<MenuScreen>(),
        ScreenClass::of<AboutScreen>(),
        ScreenClass::of<VideoScreen>(),
        ScreenClass::of<SettingsScreen>(),
        ScreenClass::of<VideoSelectionScreen>(),
        ScreenClass::of<SendScreen>(),
        ScreenClass::of<PollScreen>(),
        ScreenClass::of<GameScreen>(),
    };
}
