#pragma once

#include "core/State.h"


class Clip;
class Swiper;

// The six instruction pages of Funky photos in a swiper, over their own background, with a
// back arrow that closes them and home. Shown as an overlay: the opener adds it on top and
// watches for its removal.
class CameraInfoScreen : public State
{
    Q_OBJECT
public:
    static constexpr int PAGES = 6;

    CameraInfoScreen();
    void onReady() override;
    void purge() override;

    Swiper *swiper() const { return m_swiper; }

private:
    Clip *makePage(int number);

    Swiper *m_swiper = nullptr;
};
