#include "InternetConfirm.h"

#include "content/Clip.h"
#include "content/Lang.h"
#include "content/TextField.h"

InternetConfirm::InternetConfirm(QGraphicsItem *parent) : MessageDialog(parent) {}

void InternetConfirm::onReady()
{
    Clip *clip = takeWindow(QStringLiteral("GenericMessage"));
    clip->textField(QStringLiteral("message_txt"))->setText(Lang::text(QStringLiteral("internet_confirm")));
    listen(true);
    showWindow();
}

void InternetConfirm::purge()
{
    stopListening();
    MessageDialog::purge();
}
