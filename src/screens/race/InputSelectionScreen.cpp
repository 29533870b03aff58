/*
 * Lets the player choose between touch and voice, then sets up the race and moves on to the dog
 * picker. onReady wires the buttons and waits for the entrance animation before enableHover adds
 * the growing effect. Both buttons end in choose, which tells RaceSetup which input was picked.
 */
#include "InputSelectionScreen.h"

#include "RaceSetup.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/AnalyticsManager.h"
#include "platform/io/Log.h"
#include "platform/device/Microphone.h"
#include "platform/display/Stage.h"
#include "screens/Global.h"
#include "ui/ButtonShadow.h"
#include "ui/FilterButton.h"

void InputSelectionScreen::onReady()
{
    Global::stage->setFrameRate(24);
    AnalyticsManager::track(QStringLiteral("GameScreen"));

    m_art = showArt(QStringLiteral("StingScreen"));
    m_touch = m_art->button(QStringLiteral("touch_btn"));
    m_voice = m_art->button(QStringLiteral("voice_btn"));
    m_touch->textField(QStringLiteral("btn_lbl"))->setText(Lang::text(QStringLiteral("touch_btn")));
    m_voice->textField(QStringLiteral("btn_lbl"))->setText(Lang::text(QStringLiteral("voice_btn")));

    new FilterButton(m_touch, {ButtonShadow::filter()});
    react(connect(m_touch, &DisplayObject::clicked, this, [this] { choose(false); }));
    // Kept in a member because enableHover needs it later: a dimmed voice button must not grow
    // under the pointer.
    m_voiceLive = Microphone::isSupported();
    if (m_voiceLive) {
        new FilterButton(m_voice, {ButtonShadow::filter()});
        react(connect(m_voice, &DisplayObject::clicked, this, [this] { choose(true); }));
    } else {
        Log::line(QStringLiteral("[ InputSelectionScreen ] voice is dimmed: this device has no microphone support"));
        m_voice->setOpacity(0.5);
        m_voice->setMouseEnabled(false);
        m_voice->setMouseChildren(false);
    }

    // The buttons only grow under the pointer once the entrance has played out.
    if (m_art->currentFrame() >= m_art->totalFrames())
        enableHover();
    else
        m_entrance = connect(m_art, &Clip::enterFrame, this, [this] {
            if (m_art->currentFrame() >= m_art->totalFrames())
                enableHover();
        });
    react(m_entrance);

    addHomeButton();
    addInfoButton();
    promptSoon(QStringLiteral("zoomalong"));
}

void InputSelectionScreen::enableHover()
{
    // Runs its body once, so the hover effect is not attached twice.
    if (m_hover)
        return;
    m_hover = true;
    // Ends the per-frame check. If the entrance was already over, no connection was made and this
    // has no effect.
    disconnect(m_entrance);
    hoverScale(m_touch, 1.1, 1);
    if (m_voiceLive)
        hoverScale(m_voice, 1.1, 1);
}

void InputSelectionScreen::choose(bool voice)
{
    // A click that arrives while the screen is already on its way out is ignored.
    if (leaving())
        return;
    // One choice per visit: the second button must not start a second set-up.
    m_touch->setMouseEnabled(false);
    m_voice->setMouseEnabled(false);
    // The set-up starts before the change of screen is asked for, with true for voice and false
    // for touch.
    RaceSetup::start(voice);
    leaveFor(QStringLiteral("DogPickerScreen"));
}
