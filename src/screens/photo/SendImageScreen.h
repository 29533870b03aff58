#pragma once

#include "core/State.h"
#include "platform/io/Signal.h"

#include <QPointer>
#include <QString>

class Bitmap;
class Clip;
class EmailAttachment;
class MessageDialog;
class TextField;

// The photo send form, an overlay of the sticker editor: a tilted preview of
// StickerScreen::final_bmd, the friend's and the user's addresses, a subject, a message and a
// tick box that sends the picture to the show's mailbox as well (after the terms are
// accepted). Every send waits for a grown-up's answer to the parental gate first. Sending
// writes the picture to "img/bramble_<time>.jpg" in the storage folder and runs one
// EmailAttachment exchange for the friend, then one for the show. The file is made only for
// sending: it is deleted as soon as the exchanges end (sent, failed or the form left), and a
// new form clears any an interrupted run left behind. The addresses and the message live in
// the form's fields only, never in a file.
class SendImageScreen : public State
{
    Q_OBJECT
public:
    static constexpr double TITLE_GAP = 16; // design pixels between the title and the thank-you panel
    static constexpr int TICKED = 1;
    static constexpr int UNTICKED = 2;

    SendImageScreen();
    ~SendImageScreen() override;
    void onReady() override;
    void purge() override;

    // Fired when the user leaves the form with the cancel button.
    Signal<> signal;

    QString time_stamp;

    // For tests and the automation channel's callers.
    Clip *window() const { return m_art; }
    Clip *sendButton() const { return m_send; }
    Clip *cancelButton() const { return m_cancel; }
    Bitmap *preview() const { return m_preview; }
    EmailAttachment *email() const { return m_email; }
    bool ticked() const;

private:
    void toggleTick();
    void send();
    void passedGate();
    void startSending();
    void friendSent();
    void allSent();
    void failed();
    // The picture file could not be written: the "could not be saved" message, not the network's.
    void notSaved();
    void cancel();
    void setSendLive(bool live);
    void hideErrors();
    void removeLoader();
    void deleteSendFile();
    static void clearSendFiles();
    void listen(void (SendImageScreen::*onSuccess)());
    void stopListening();
    void showDialog(MessageDialog *dialog);
    TextField *field(const char *name) const;

    Clip *m_art = nullptr;
    Clip *m_title = nullptr;
    Clip *m_send = nullptr;
    Clip *m_cancel = nullptr;
    Clip *m_tick = nullptr;
    Bitmap *m_preview = nullptr;
    QPointer<Clip> m_loader;
    EmailAttachment *m_email = nullptr;
    QString m_file;
    bool m_sendLive = true;
    ConnectionScope m_emailReactions;
};
