#pragma once

#include "SetupScreen.h"

class Swiper;

// The race instructions: five pages in a swiper over a background, back to the set-up screen
// that opened them (Global::back_screen).
class InfoScreen : public SetupScreen
{
    Q_OBJECT
public:
    static constexpr int PAGES = 5;

    void onReady() override;
    void purge() override;

    Swiper *swiper() const { return m_swiper; }
    // Where back leads for a value of Global::back_screen.
    static QString backTarget(const QString &backScreen);

private:
    Clip *makePage(int n);

    Swiper *m_swiper = nullptr;
};
