#pragma once

#include "SetupScreen.h"

// After a race: the dog shows its sausages, well done, a personal-best star that fades after
// four seconds, and the choice of the same race again, a new dog, or home.
class ScoreScreen : public SetupScreen
{
    Q_OBJECT
public:
    static constexpr double BEST_SHOWN_S = 4;
    static constexpr double BEST_FADE_S = 1;
    void onReady() override;

private:
    Clip *moveOntoScreen(Clip *art, const QString &name);
};
