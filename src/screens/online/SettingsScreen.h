#pragma once

#include "core/State.h"

class Clip;

// Language and sound switches, saved at once and used by every later screen, the switch for
// sending messages and photos and the device's rating prompt where there is one (both behind
// the parental gate). The close button leads back to Global::back_screen.
class SettingsScreen : public State
{
    Q_OBJECT
public:
    SettingsScreen();
    void onReady() override;

private:
    void fillTexts();
    void toggleLanguage();
    void toggleSound();
    void toggleSending();
    void openRatingPrompt();

    Clip *m_art = nullptr;
    Clip *m_title = nullptr;
    Clip *m_langButton = nullptr;
    Clip *m_audioButton = nullptr;
    Clip *m_sendingButton = nullptr;
};
