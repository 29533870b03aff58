/*
 * Assembles the dialog once it is ready; the window clip is taken first because the text and the
 * button listeners are set on it.
 */
#include "InternetConfirm.h"

#include "content/Clip.h"
#include "content/Lang.h"

InternetConfirm::InternetConfirm(QGraphicsItem *parent) : MessageDialog(parent) {}

void InternetConfirm::onReady()
{
    takeWindow(QStringLiteral("GenericMessage"));
    setMessageText(Lang::text(QStringLiteral("internet_confirm")), false);
    listen(true);
    showWindow();
}

void InternetConfirm::purge()
{
    stopListening();
    MessageDialog::purge();
}
