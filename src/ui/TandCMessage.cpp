#include "TandCMessage.h"

#include "content/Clip.h"
#include "content/TextField.h"

TandCMessage::TandCMessage(QGraphicsItem *parent) : ConfirmMessage(parent) {}

QString TandCMessage::windowSymbol() const
{
    return QStringLiteral("TandCMC");
}

void TandCMessage::setMessage(const QString &message_txt)
{
    window()->textField(QStringLiteral("message_txt"))->setHtmlText(message_txt);
}
