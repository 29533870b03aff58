#pragma once

#include "core/State.h"

class Clip;
class ScrollController;

// A short page for grown-ups, reached from the about screen: what the app sends, to whom and
// how long it is kept, in a panel that scrolls. The back button leads to the about screen.
class PrivacyScreen : public State
{
    Q_OBJECT
public:
    PrivacyScreen();
    void onReady() override;
    void purge() override;

    ScrollController *scroller() const { return m_scroller; }

private:
    Clip *m_art = nullptr;
    ScrollController *m_scroller = nullptr;
};
