/*
 * Gives ConfirmMessage another window clip and sets the message with setMessageText()'s flag on.
 */
#include "TandCMessage.h"

#include "content/Clip.h"

TandCMessage::TandCMessage(QGraphicsItem *parent) : ConfirmMessage(parent) {}

QString TandCMessage::windowSymbol() const
{
    return QStringLiteral("TandCMC");
}

void TandCMessage::setMessage(const QString &message_txt)
{
    setMessageText(message_txt, true);
}
