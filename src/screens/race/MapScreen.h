#pragma once

#include "SetupScreen.h"

// Choose a track: three buttons on a map of the park, the beach and the seafront, each with
// its stored best in a star. A press freezes the screen into Global::screenFreeze and starts
// the race.
class MapScreen : public SetupScreen
{
    Q_OBJECT
public:
    static constexpr int TRACKS = 3;
    static constexpr double REST_SCALE = 0.9;
    void onReady() override;

private:
    void choose(int n);
};
