#pragma once

#include "SetupScreen.h"

// The race's first screen: voice or touch. Either choice starts a fresh set-up and leads to
// the dog picker; voice is dimmed where the device cannot capture sound at all.
class InputSelectionScreen : public SetupScreen
{
    Q_OBJECT
public:
    void onReady() override;

private:
    void choose(bool voice);
    void enableHover();

    Clip *m_art = nullptr;
    Clip *m_touch = nullptr;
    Clip *m_voice = nullptr;
    bool m_voiceLive = false;
    bool m_hover = false;
    QMetaObject::Connection m_entrance;
};
