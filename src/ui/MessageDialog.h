#pragma once

#include "content/Clip.h"
#include "core/State.h"
#include "platform/io/Signal.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>


// What the three message dialogs share: the result values, the one-shot signal, the window
// clip laid over the whole screen, and the press handling of its two buttons. A dialog is
// used once: both buttons are unhooked before the signal fires, so it fires at most once.
class MessageDialog : public State
{
    Q_OBJECT
public:
    static inline const QString BUTTON_ONE = QStringLiteral("button_one"); // back: the negative choice
    static inline const QString BUTTON_TWO = QStringLiteral("button_two"); // confirm, or the only button

    // Fired once with BUTTON_ONE or BUTTON_TWO.
    Signal<QString> signal;

    // The window clip ("GenericMessage" or "TandCMC"), once built.
    Clip *window() const { return m_window; }

protected:
    explicit MessageDialog(QGraphicsItem *parent = nullptr);
    // A new clip of the symbol from "scenes", kept as the window.
    Clip *takeWindow(const QString &symbol);
    // Listens for presses on confirm_btn and, unless only the confirm button is shown, back_btn.
    void listen(bool backToo);
    void stopListening();
    // Puts the message into message_txt (as HTML or plain text), never cut: a text that does
    // not fit even at the smallest readable size grows the box downwards, and the buttons
    // move down with it so that they stay below the text.
    void setMessageText(const QString &text, bool html);
    // Scales the window to cover the screen and adds it.
    void showWindow();
    // After the buttons are unhooked and the signal has fired.
    virtual void afterChoice() {}

private:
    void choose(const QString &result);

    QPointer<Clip> m_window;
    QMetaObject::Connection m_confirm;
    QMetaObject::Connection m_back;
};
