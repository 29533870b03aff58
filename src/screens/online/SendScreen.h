#pragma once

#include "core/State.h"

#include <QPointer>

class Clip;
class Email;
class FilterButton;

// The message to the show: a subject (pre-filled), the message and the sender's address,
// mailed to the show's mailbox through the mail script by one Email object. A sender address
// that fails the address rule is reported on the form and nothing is sent; an accepted one is
// sent once a grown-up has answered the parental gate.
class SendScreen : public State
{
    Q_OBJECT
public:
    SendScreen();
    void onReady() override;

    Email *email() const { return m_email; }

private:
    void send();
    void post();
    void sent();
    void failed();
    void setSendLive(bool live);
    void hideErrors();
    void showDialog(DisplayObject *dialog);

    Clip *m_art = nullptr;
    Clip *m_home = nullptr;
    Clip *m_send = nullptr;
    FilterButton *m_sendButton = nullptr;
    Email *m_email = nullptr;
    bool m_sendLive = true;
};
