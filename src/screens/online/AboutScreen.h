#pragma once

#include "core/State.h"


class Clip;
class ScrollController;

// A text about the show that scrolls inside its panel, Bramble beside it, a spoken welcome in
// the current language, and the button to the privacy page for grown-ups.
class AboutScreen : public State
{
    Q_OBJECT
public:
    AboutScreen();
    void onReady() override;
    void purge() override;

    ScrollController *scroller() const { return m_scroller; }

private:
    Clip *m_art = nullptr;
    ScrollController *m_scroller = nullptr;
};
