#pragma once

#include "core/State.h"

class Clip;
class TextField;

// Common ground of the race's set-up screens and its score screen: the full-screen clip, the
// round corner buttons, the prompt at the bottom, and a switch to the next screen that happens once.
class SetupScreen : public State
{
    Q_OBJECT
public:
    SetupScreen();

    // This screen's name as the screen manager knows it ("DogPickerScreen").
    QString screenName() const;

protected:
    // Adds the scenes clip of that name, scaled to cover the screen.
    Clip *showArt(const QString &symbol);
    // Corner buttons, scaled by the scale factor, shadowed, 40 x scale factor from the edges.
    Clip *addHomeButton();
    Clip *addBackButton(const QString &target);
    // Left of the home button; stores this screen's name for the instructions' back button.
    Clip *addInfoButton();
    // Moves the art's choose_txt onto the screen, filled from the key, centred across the
    // bottom, 50 x scale factor above the bottom edge.
    TextField *placePrompt(Clip *art, const QString &key);
    // Scale while the pointer is over the node, and back when it leaves.
    void hoverScale(QGraphicsObject *node, double over, double rest);
    // The spoken prompt, half a second after the screen is built, stopping other sounds.
    void promptSoon(const QString &sound);
    // Switches once: later calls (a second press, a pending timer) do nothing.
    void leaveFor(const QString &screen);

    bool leaving() const { return m_leaving; }

private:
    Clip *cornerButton(const QString &symbol);

    Clip *m_home = nullptr;
    bool m_leaving = false;
};
