/*
 * Runs a mail form from input to result. A tap on the send button checks the sender's address,
 * switches the button off and asks the parental gate; passing it hands the fields to the Email
 * object, whose success or failure signal ends the round with a dialog and a live button. The
 * m_sendLive flag tells whether a round is under way, and the home button is raised again after
 * the gate or a dialog opens so that it stays within reach.
 */
#include "SendScreen.h"

#include "Email.h"
#include "ScreenParts.h"
#include "screens/Global.h"
#include "content/Clip.h"
#include "content/MailLimits.h"
#include "content/Lang.h"
#include "content/TextField.h"
#include "core/AnalyticsManager.h"
#include "core/StateManager.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/Log.h"
#include "platform/io/Ticker.h"
#include "ui/ConfirmMessage.h"
#include "ui/FilterButton.h"
#include "ui/ParentalGate.h"
#include "ui/SoundEmbed.h"

namespace {
// Window part, language key.
const std::pair<const char *, const char *> TEXTS[] = {
    {"send_lbl", "send_title"},       {"subject_lbl", "send_subject"}, {"message_lbl", "send_message"},
    {"from_lbl", "send_from"},        {"subject_txt", "send_subject_txt"}, {"note_lbl", "send_note"}};
const char *const ERROR_MARKERS[] = {"subject_error", "message_error", "from_error"};
} // namespace

SendScreen::SendScreen()
{
    _stageWidth = Global::stageWidth;
    _stageHeight = Global::stageHeight;
}

void SendScreen::onReady()
{
    AnalyticsManager::track(QStringLiteral("SendScreen"));

    m_art = ScreenParts::addWindow(this, QStringLiteral("SendScreenMC"));
    ScreenParts::addTitle(this, QStringLiteral("SendTitle"), Lang::language() == Lang::LANG_EN ? 1 : 2);
    ScreenParts::addDogPicture(m_art);

    Clip *confirm = m_art->childClip(QStringLiteral("send_confirm"));
    confirm->setVisible(false);
    for (const auto &[part, key] : TEXTS)
        m_art->textField(QString::fromLatin1(part))->setText(Lang::text(QString::fromLatin1(key)));
    confirm->textField(QStringLiteral("confirm_title"))->setText(Lang::text(QStringLiteral("send_confirm_title")));
    confirm->textField(QStringLiteral("confirm_txt"))->setHtmlText(Lang::markup(QStringLiteral("confirm_txt")));
    m_art->textField(QStringLiteral("message_txt"))->setText(QString());
    MailLimits::limitFields(m_art);
    hideErrors();

    Ticker::instance().callLater(500, this, [] { SoundEmbed::play_sound(QStringLiteral("send")); });

    m_home = ScreenParts::addCornerButton(this, QStringLiteral("HomeBtn"), ScreenParts::Corner::TopRight, 40);
    react(connect(m_home, &DisplayObject::clicked, this, [] { StateManager::stateNamed(QStringLiteral("MenuScreen")); }));
    m_send = ScreenParts::addCornerButton(this, QStringLiteral("SendButton"), ScreenParts::Corner::BottomRight, 40,
                                          &m_sendButton);
    react(connect(m_send, &DisplayObject::clicked, this, &SendScreen::send));

    // One Email object serves all sends of this screen, so its two outcomes are connected once
    // here and not per send.
    m_email = new Email(nullptr, this);
    react(connect(m_email, &Email::email_success, this, &SendScreen::sent));
    react(connect(m_email, &Email::email_failed, this, &SendScreen::failed));
}

void SendScreen::hideErrors()
{
    for (const char *marker : ERROR_MARKERS)
        m_art->childClip(QString::fromLatin1(marker))->setVisible(false);
    m_art->textField(QStringLiteral("error_txt"))->setText(QString());
}

// Keeps the flag, the look and the mouse input of the send button in step. It uses m_send and
// m_sendButton, so it may run only after onReady() has created them.
void SendScreen::setSendLive(bool live)
{
    m_sendLive = live;
    m_send->setOpacity(live ? 1 : 0.5);
    m_send->setMouseEnabled(live);
    if (live)
        m_sendButton->enable();
    else
        m_sendButton->disable();
}

void SendScreen::send()
{
    // The failure dialog calls this method too, without going through the button, so switching off
    // the button's mouse input would not be enough to hold back a second send.
    if (!m_sendLive)
        return;
    hideErrors();
    const QString from = m_art->textField(QStringLiteral("from_txt"))->text();
    // A refused address returns while the button is still live, so the user can correct it and tap
    // again.
    if (!Email::isValidEmail(from)) {
        m_art->childClip(QStringLiteral("from_error"))->setVisible(true);
        m_art->textField(QStringLiteral("error_txt"))->setText(Lang::text(QStringLiteral("send_error_txt")));
        return;
    }
    // Off until the gate is closed or the mail has succeeded or failed. Each of those three paths
    // has to call setSendLive(true), or the form could not send again.
    setSendLive(false);
    // A grown-up answers before every send; closing the gate sends nothing.
    ParentalGate::ask(this, [this] { post(); }, [this] { setSendLive(true); });
    raiseToTop(m_home);
}

// Reads the fields when the gate is passed, not when the button was tapped.
void SendScreen::post()
{
    m_email->sendEmail(BuildSettings::showMailbox(), m_art->textField(QStringLiteral("from_txt"))->text(),
                       m_art->textField(QStringLiteral("message_txt"))->text(),
                       m_art->textField(QStringLiteral("subject_txt"))->text());
}

void SendScreen::sent()
{
    m_art->childClip(QStringLiteral("send_confirm"))->setVisible(true);
    m_art->textField(QStringLiteral("note_lbl"))->setVisible(false);
    setSendLive(true);
    auto *dialog = new ConfirmMessage;
    dialog->create_message(Lang::text(QStringLiteral("email_success")), true, true, 3);
    showDialog(dialog);
}

void SendScreen::failed()
{
    m_art->textField(QStringLiteral("error_txt"))->setText(Lang::text(QStringLiteral("send_error_txt")));
    // The button goes live before the dialog can answer: send() returns at once while the flag is
    // off, so a retry would otherwise do nothing.
    setSendLive(true);
    auto *dialog = new ConfirmMessage;
    // Trying again reads the form afresh, so corrections made meanwhile are sent.
    dialog->signal.add(
        [this](const QString &result) {
            // A retry takes the whole path again, address check and parental gate included.
            // Another answer leaves the form as it stands.
            if (result == ConfirmMessage::BUTTON_TWO)
                send();
        },
        this);
    dialog->create_message(Lang::text(QStringLiteral("email_failed")));
    showDialog(dialog);
}

void SendScreen::showDialog(DisplayObject *dialog)
{
    addChild(dialog);
    raiseToTop(m_home);
}
