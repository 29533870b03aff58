#include "ScreenRegistry.h"

#include "screens/menu/MenuScreen.h"
#include "screens/menu/SplashScreen.h"
#include "screens/online/AboutScreen.h"
#include "screens/online/PollScreen.h"
#include "screens/online/SendScreen.h"
#include "screens/online/SettingsScreen.h"

QList<ScreenClass> ScreenRegistry::screens()
{
    // In this order: SplashScreen, MenuScreen, AboutScreen, VideoScreen, SettingsScreen,
    // VideoSelectionScreen, SendScreen, CameraScreen, StickerScreen, PollScreen,
    // InputSelectionScreen, InfoScreen, DogPickerScreen, CloseUpScreen, MapScreen, GameScreen,
    // ScoreScreen, CameraInfoScreen. Screens join the list as they are built.
    return {
        ScreenClass::of<SplashScreen>(),
        ScreenClass::of<MenuScreen>(),
        ScreenClass::of<AboutScreen>(),
        ScreenClass::of<SettingsScreen>(),
        ScreenClass::of<SendScreen>(),
        ScreenClass::of<PollScreen>(),
    };
}
