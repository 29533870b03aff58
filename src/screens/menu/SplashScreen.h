#pragma once

#include "core/State.h"

class Clip;

// The first screen after start-up: the splash picture covering the screen for three seconds,
// then the main menu.
class SplashScreen : public State
{
    Q_OBJECT
public:
    static constexpr int SHOW_MS = 3000;

    SplashScreen();
    void onReady() override;
    void purge() override;

private:
    Clip *m_art = nullptr;
    int m_timer = 0;
};
