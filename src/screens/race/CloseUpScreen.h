#pragma once

#include "SetupScreen.h"

// The chosen dog, close up: it barks after half a second; a press anywhere or three seconds
// lead on to the track map, whichever comes first.
class CloseUpScreen : public SetupScreen
{
    Q_OBJECT
public:
    static constexpr int BARK_MS = 500;
    static constexpr int SHOW_MS = 3000;
    void onReady() override;
};
