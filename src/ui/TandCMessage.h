#pragma once

#include "ConfirmMessage.h"

// The terms dialog for sending a photo, on the "TandCMC" clip: a ConfirmMessage whose message
// is HTML, so the terms' <br/> breaks the line. Used like ConfirmMessage, e.g.
//   dialog->create_message(Lang::markup("tandc"), false, true);
class TandCMessage : public ConfirmMessage
{
    Q_OBJECT
public:
    explicit TandCMessage(QGraphicsItem *parent = nullptr);

protected:
    QString windowSymbol() const override;
    void setMessage(const QString &message_txt) override;
};
