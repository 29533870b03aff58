#include "ScreenRegistry.h"

#include "screens/menu/MenuScreen.h"
#include "screens/menu/SplashScreen.h"
#include "screens/race/CloseUpScreen.h"
#include "screens/race/DogPickerScreen.h"
#include "screens/race/GameScreen.h"
#include "screens/race/InfoScreen.h"
#include "screens/race/InputSelectionScreen.h"
#include "screens/race/MapScreen.h"
#include "screens/race/ScoreScreen.h"

QList<ScreenClass> ScreenRegistry::screens()
{
    // In this order: SplashScreen, MenuScreen, AboutScreen, VideoScreen, SettingsScreen,
    // VideoSelectionScreen, SendScreen, CameraScreen, StickerScreen, PollScreen,
    // InputSelectionScreen, InfoScreen, DogPickerScreen, CloseUpScreen, MapScreen, GameScreen,
    // ScoreScreen, CameraInfoScreen. Screens join the list as they are built.
    return {
        ScreenClass::of<SplashScreen>(),
        ScreenClass::of<MenuScreen>(),
        ScreenClass::of<InputSelectionScreen>(),
        ScreenClass::of<InfoScreen>(),
        ScreenClass::of<DogPickerScreen>(),
        ScreenClass::of<CloseUpScreen>(),
        ScreenClass::of<MapScreen>(),
        ScreenClass::of<GameScreen>(),
        ScreenClass::of<ScoreScreen>(),
    };
}
