/*
 * Shows the stored settings as button frames and writes each change back through Save. Frame 1
 * stands for English, sound on or sending on, and frame 2 for the opposite; the language and sound
 * toggles read the current frame to find the next state, so the frames must match the saved values
 * from onReady() on. Sending and the rating prompt act inside a ParentalGate callback.
 */
#include "SettingsScreen.h"

#include "ScreenParts.h"
#include "screens/Global.h"
#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/AnalyticsManager.h"
#include "core/Save.h"
#include "core/StateManager.h"
#include "platform/device/RatingPrompt.h"
#include "platform/display/Stage.h"
#include "ui/ParentalGate.h"

namespace {
// Window part, language key.
const std::pair<const char *, const char *> TEXTS[] = {
    {"lang_lbl", "lang_lbl"}, {"audio_lbl", "audio_lbl"}, {"rate_lbl", "rate_lbl"}, {"develop_lbl", "develop_lbl"},
    {"sending_lbl", "sending_lbl"}};
} // namespace

SettingsScreen::SettingsScreen()
{
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

void SettingsScreen::onReady()
{
    Global::stage->setFrameRate(24);
    AnalyticsManager::track(QStringLiteral("SettingsScreen"));

    m_art = ScreenParts::addWindow(this, QStringLiteral("SettingScreenMC"));
    m_langButton = m_art->button(QStringLiteral("lang_btn"));
    m_audioButton = m_art->button(QStringLiteral("audio_btn"));
    m_title = ScreenParts::addTitle(this, QStringLiteral("SettingsTitle"), 1);
    // Needs m_title and m_langButton, so it comes after both are set.
    fillTexts();
    // Volume 1 alone counts as on; another stored value shows the off frame.
    m_audioButton->gotoAndStop(Save::volume() == 1 ? 1 : 2);
    m_sendingButton = m_art->button(QStringLiteral("sending_btn"));
    m_sendingButton->gotoAndStop(Save::sending() ? 1 : 2);

    react(connect(m_art->button(QStringLiteral("rate_btn")), &DisplayObject::clicked, this,
                  &SettingsScreen::openRatingPrompt));
    react(connect(m_langButton, &DisplayObject::clicked, this, &SettingsScreen::toggleLanguage));
    react(connect(m_audioButton, &DisplayObject::clicked, this, &SettingsScreen::toggleSound));
    react(connect(m_sendingButton, &DisplayObject::clicked, this, &SettingsScreen::toggleSending));

    Clip *close = ScreenParts::addCornerButton(this, QStringLiteral("CloseBtn2"), ScreenParts::Corner::TopRight, 20);
    react(connect(close, &DisplayObject::clicked, this, [] {
        // The target is read at the moment of the tap, and an empty one falls back to the menu.
        StateManager::stateNamed(Global::back_screen.isEmpty() ? QStringLiteral("MenuScreen") : Global::back_screen);
    }));
}

// Brings the labels, the title and the language button into line with Lang's current language. It
// runs on entry and again after a switch, so a text added to the screen belongs here to follow the
// language.
void SettingsScreen::fillTexts()
{
    const bool english = Lang::language() == Lang::LANG_EN;
    for (const auto &[part, key] : TEXTS)
        m_art->textField(QString::fromLatin1(part))->setText(Lang::text(QString::fromLatin1(key)));
    m_langButton->textField(QStringLiteral("btn_txt_left"))->setText(Lang::text(QStringLiteral("lang_en")));
    m_langButton->textField(QStringLiteral("btn_txt_right"))->setText(Lang::text(QStringLiteral("lang_cy")));
    m_title->gotoAndStop(english ? 1 : 2);
    m_langButton->gotoAndStop(english ? 1 : 2);
}

void SettingsScreen::toggleLanguage()
{
    // The frame still shows the old language: on frame 1 (English) the new code is LANG_CY, and
    // fillTexts() then moves the button to frame 2.
    const QString code = m_langButton->currentFrame() == 1 ? Lang::LANG_CY : Lang::LANG_EN;
    Save::setLanguage(code);
    // Save keeps the choice and Lang applies it to the running app. Both come before fillTexts(),
    // which takes its texts and frames from Lang.
    Lang::setLanguage(code);
    fillTexts();
}

void SettingsScreen::toggleSound()
{
    // A button on frame 2 gives on = true, so it moves to frame 1 and volume 1 is saved.
    const bool on = m_audioButton->currentFrame() != 1;
    m_audioButton->gotoAndStop(on ? 1 : 2);
    Save::setVolume(on ? 1 : 0);
}

void SettingsScreen::toggleSending()
{
    // Only a grown-up switches sending on or off.
    ParentalGate::ask(this, [this] {
        // Worked out once the gate is passed, from the saved value and not the button's frame.
        // Without a pass, neither the setting nor the button changes.
        const bool on = !Save::sending();
        Save::setSending(on);
        m_sendingButton->gotoAndStop(on ? 1 : 2);
    });
}

void SettingsScreen::openRatingPrompt()
{
    // Without a rating prompt on the device the tap ends here, before a gate is shown for nothing.
    if (!RatingPrompt::instance())
        return;
    // The prompt leads to the app store: a grown-up answers first.
    ParentalGate::ask(this, [] {
        RatingPrompt *prompt = RatingPrompt::instance();
        // None of the prompt's five outcomes changes anything on this screen.
        prompt->show(Lang::text(QStringLiteral("rate_lbl")), Lang::text(QStringLiteral("rate_msg")),
                     Lang::text(QStringLiteral("rate_now")), Lang::text(QStringLiteral("rate_no")),
                     Lang::text(QStringLiteral("rate_never")));
    });
}
