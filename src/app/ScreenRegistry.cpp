/*
 * Builds the list of screen classes afresh at each call and keeps no state. Each entry takes the
 * class itself as a template argument, so a misspelt name fails to compile instead of failing at
 * run time. A new screen needs its header included above and one entry in the list.
 */
#include "ScreenRegistry.h"

#include "screens/menu/MenuScreen.h"
#include "screens/menu/SplashScreen.h"
#include "screens/online/AboutScreen.h"
#include "screens/online/PollScreen.h"
#include "screens/online/PrivacyScreen.h"
#include "screens/online/SendScreen.h"
#include "screens/online/SettingsScreen.h"
#include "screens/online/VideoScreen.h"
#include "screens/online/VideoSelectionScreen.h"
#include "screens/photo/CameraInfoScreen.h"
#include "screens/photo/CameraScreen.h"
#include "screens/photo/StickerScreen.h"
#include "screens/race/CloseUpScreen.h"
#include "screens/race/DogPickerScreen.h"
#include "screens/race/GameScreen.h"
#include "screens/race/InfoScreen.h"
#include "screens/race/InputSelectionScreen.h"
#include "screens/race/MapScreen.h"
#include "screens/race/ScoreScreen.h"

QList<ScreenClass> ScreenRegistry::screens()
{
    // Some of these screens are also referred to by text: DevRace and main compare state names
    // with "SplashScreen", "MenuScreen" and "GameScreen". The compiler cannot check those strings,
    // so look at them when renaming a class.
    return {
        ScreenClass::of<SplashScreen>(),
        ScreenClass::of<MenuScreen>(),
        ScreenClass::of<AboutScreen>(),
        ScreenClass::of<PrivacyScreen>(),
        ScreenClass::of<VideoScreen>(),
        ScreenClass::of<SettingsScreen>(),
        ScreenClass::of<VideoSelectionScreen>(),
        ScreenClass::of<SendScreen>(),
        ScreenClass::of<CameraScreen>(),
        ScreenClass::of<StickerScreen>(),
        ScreenClass::of<PollScreen>(),
        ScreenClass::of<InputSelectionScreen>(),
        ScreenClass::of<InfoScreen>(),
        ScreenClass::of<DogPickerScreen>(),
        ScreenClass::of<CloseUpScreen>(),
        ScreenClass::of<MapScreen>(),
        ScreenClass::of<GameScreen>(),
        ScreenClass::of<ScoreScreen>(),
        ScreenClass::of<CameraInfoScreen>(),
    };
}
