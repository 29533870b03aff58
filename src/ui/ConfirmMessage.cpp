/*
 * Fills the dialog's window with a message, picks the confirm button's frame and hides the second
 * button when one is enough. After a press the base class calls afterChoice(), which takes the
 * dialog down.
 */
#include "ConfirmMessage.h"

#include "content/Clip.h"

#include <cmath>

ConfirmMessage::ConfirmMessage(QGraphicsItem *parent) : MessageDialog(parent) {}

QString ConfirmMessage::windowSymbol() const
{
    return QStringLiteral("GenericMessage");
}

void ConfirmMessage::setMessage(const QString &message_txt)
{
    setMessageText(message_txt, false);
}

void ConfirmMessage::create_message(const QString &message_txt, bool only_one, bool positive, int custom_color)
{
    Clip *clip = takeWindow(windowSymbol());
    setMessage(message_txt);
    Clip *confirm = clip->button(QStringLiteral("confirm_btn"));
    // A custom_color of 3 shows frame 3 even when positive is true; 0 or a negative value is
    // ignored.
    confirm->gotoAndStop(custom_color > 0 ? custom_color : positive ? 2 : 1);
    if (only_one) {
        Clip *back = clip->button(QStringLiteral("back_btn"));
        back->setVisible(false);
        back->setMouseEnabled(false);
        back->setMouseChildren(false);
        confirm->setX(std::trunc(clip->bounds().width() / 2));
    }
    listen(!only_one);
    showWindow();
}

void ConfirmMessage::afterChoice()
{
    // Deletion is deferred because this runs inside a press signal from the dialog's own button.
    removeFromParent();
    deleteLater();
}

void ConfirmMessage::purge()
{
    stopListening();
    signal.removeAll();
    MessageDialog::purge();
}
