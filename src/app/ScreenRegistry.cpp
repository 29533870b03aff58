#include "ScreenRegistry.h"

#include "screens/menu/MenuScreen.h"
#include "screens/menu/SplashScreen.h"
#include "screens/photo/CameraInfoScreen.h"
#include "screens/photo/CameraScreen.h"
#include "screens/photo/StickerScreen.h"

QList<ScreenClass> ScreenRegistry::screens()
{
    // In this order: SplashScreen, MenuScreen, AboutScreen, VideoScreen, SettingsScreen,
    // VideoSelectionScreen, SendScreen, CameraScreen, StickerScreen, PollScreen,
    // InputSelectionScreen, InfoScreen, DogPickerScreen, CloseUpScreen, MapScreen, GameScreen,
    // ScoreScreen, CameraInfoScreen. Screens join the list as they are built.
    return {
        ScreenClass::of<SplashScreen>(),
        ScreenClass::of<MenuScreen>(),
        ScreenClass::of<CameraScreen>(),
        ScreenClass::of<StickerScreen>(),
        ScreenClass::of<CameraInfoScreen>(),
    };
}
