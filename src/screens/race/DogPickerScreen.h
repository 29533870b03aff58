#pragma once

#include "SetupScreen.h"

// Choose a dog: four dog buttons that bark under the pointer; a press keeps the dog and shows
// its close-up.
class DogPickerScreen : public SetupScreen
{
    Q_OBJECT
public:
    static constexpr int DOGS = 4;
    void onReady() override;
};
