#pragma once
#include "DeskRouter.h"
#include "MailQueue.h"

#include <string>

namespace bramble {

class AuditLog;
class MailSender;

// The outbox: how many mails wait, went and failed, the failed ones with their reasons, and
// "try again" (the sender is woken at once). Addresses are not shown here.
class OutboxPage {
public:
    OutboxPage(MailQueue &mail, MailSender *sender, AuditLog &audit);
    void routes(DeskRouter &router);

private:
    void show(DeskContext &ctx, HttpResponse &res);
    void retry(DeskContext &ctx, HttpResponse &res);
    void retryAll(DeskContext &ctx, HttpResponse &res);

    MailQueue &mail_;
    MailSender *sender_;
    AuditLog &audit_;
};

} // namespace bramble
