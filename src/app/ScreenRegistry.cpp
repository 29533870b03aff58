#include "ScreenRegistry.h"

#include "screens/menu/MenuScreen.h"
#include "screens/menu/SplashScreen.h"
#include "screens/online/VideoScreen.h"
#include "screens/online/VideoSelectionScreen.h"

QList<ScreenClass> ScreenRegistry::screens()
{
    // In this order: SplashScreen, MenuScreen, AboutScreen, VideoScreen, SettingsScreen,
    // VideoSelectionScreen, SendScreen, CameraScreen, StickerScreen, PollScreen,
    // InputSelectionScreen, InfoScreen, DogPickerScreen, CloseUpScreen, MapScreen, GameScreen,
    // ScoreScreen, CameraInfoScreen. Screens join the list as they are built.
    return {
        ScreenClass::of<SplashScreen>(),
        ScreenClass::of<MenuScreen>(),
        ScreenClass::of<VideoScreen>(),
        ScreenClass::of<VideoSelectionScreen>(),
    };
}
