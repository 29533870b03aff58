#pragma once

#include "MessageDialog.h"

// The general message dialog on the "GenericMessage" clip, with one button or two.
//
// How a screen uses it:
//   auto *dialog = new ConfirmMessage;
//   dialog->signal.add([this](const QString &result) { ... }, this); // BUTTON_ONE / BUTTON_TWO
//   dialog->create_message(Lang::text("email_failed"));               // two buttons, plain
//   addChild(dialog);                                                 // on top of the screen
// On a press it fires signal once, then takes itself off the screen and deletes itself. When
// the screen goes first, it fires nothing and drops the signal's listeners.
class ConfirmMessage : public MessageDialog
{
    Q_OBJECT
public:
    explicit ConfirmMessage(QGraphicsItem *parent = nullptr);

    // Builds the window. only_one: just the confirm button, in the middle. Confirm button
    // frame: custom_color when above 0, else 2 when positive, else 1.
    void create_message(const QString &message_txt, bool only_one = false, bool positive = false, int custom_color = 0);

    void purge() override;

protected:
    virtual QString windowSymbol() const;
    virtual void setMessage(const QString &message_txt);
    void afterChoice() override;
};
