/*
 * Shows the state of the mail queue and puts failed mails back into it. show() only reads the
 * MailQueue; the two retry handlers change it, write an audit entry, set a message and wake the
 * sender, then redirect to the outbox. They do all of that only if the queue reports that
 * something changed. The sender may be null, in which case the page carries a warning and retried
 * mails are queued without a wake-up.
 */
#include "OutboxPage.h"

#include "AuditLog.h"
#include "DeskDate.h"
#include "DeskPage.h"
#include "Html.h"
#include "MailSender.h"
#include "Words.h"

namespace bramble {

namespace {
// The kind goes into the class attribute unescaped, so it has to be a fixed word from the code;
// the label is escaped.
std::string tile(const char *kind, const std::string &label, std::int64_t count)
{
    return "<div class=\"tile " + std::string(kind) + "\"><span class=\"count\">" + std::to_string(count) +
           "</span><span class=\"label\">" + Html::esc(label) + "</span></div>";
}
} // namespace

// The queue and the audit log are held by reference and the sender by plain pointer, so none is
// owned here and all must outlive the page.
OutboxPage::OutboxPage(MailQueue &mail, MailSender *sender, AuditLog &audit)
    : mail_(mail), sender_(sender), audit_(audit)
{
}

void OutboxPage::routes(DeskRouter &router)
{
    router.get("outbox", [this](DeskContext &ctx, HttpResponse &res) { show(ctx, res); });
    // Cannot be confused with the route for a single mail: this pattern has two segments, that one
    // three.
    router.post("outbox/retry", [this](DeskContext &ctx, HttpResponse &res) { retryAll(ctx, res); });
    router.post("outbox/{id}/retry", [this](DeskContext &ctx, HttpResponse &res) { retry(ctx, res); });
}

void OutboxPage::show(DeskContext &ctx, HttpResponse &res)
{
    const auto counts = mail_.counts();
    std::string body = "<h1>" + ctx.say(words::outboxTitle) + "</h1><p class=\"lead\">" + ctx.say(words::outboxIntro) +
                       "</p>";
    if (!sender_)
        body += "<div class=\"notice warn no-relay\">" + ctx.say(words::outboxNoRelay) + "</div>";
    body += "<div class=\"tiles\">" + tile("queued", ctx.say(words::outboxQueued), counts.queued) +
            tile("sent", ctx.say(words::outboxSent), counts.sent) +
            tile("failed", ctx.say(words::outboxFailed), counts.failed) + "</div>";
    body += "<section class=\"card failed-mail\"><h2>" + ctx.say(words::outboxFailedTitle) + "</h2>";
    // Read separately from the counts above, so the list and the failed tile come from two calls
    // to the queue.
    const auto failed = mail_.failed();
    if (failed.empty()) {
        body += Html::empty(ctx.say(words::outboxFailedNone));
    } else {
        body += "<p>" + ctx.say(words::outboxFailedIntro) + "</p><div class=\"actions\">" +
                Html::postButton(ctx, "outbox/retry", ctx.say(words::tryAllAgain), "button retry-all") +
                "</div><div class=\"table-scroll\"><table class=\"mail\"><thead><tr><th></th><th>" +
                ctx.say(words::queuedAt) + "</th><th>" + ctx.say(words::subject) + "</th><th>" +
                ctx.say(words::attempts) + "</th><th>" + ctx.say(words::reason) + "</th><th></th></tr></thead><tbody>";
        // One row per failed mail, with its own retry form. Subject and last error are text from
        // outside the page and go through Html::esc; an attachment is only hinted at, not shown.
        for (const auto &m : failed) {
            const std::string id = std::to_string(m.id);
            body += "<tr data-id=\"" + id + "\"><td class=\"nowrap\">" + Html::esc(ctx.say(words::mailN, {id})) +
                    "</td><td class=\"nowrap\">" + Html::esc(DeskDate::format(ctx.lang, m.created)) + "</td><td>" +
                    Html::esc(m.subject) +
                    (m.attachment.empty() ? std::string() : " <span class=\"hint\">(" + ctx.say(words::withPicture) + ")</span>") +
                    "</td><td>" + std::to_string(m.attempts) + "</td><td class=\"reason\">" + Html::esc(m.lastError) +
                    "</td><td class=\"nowrap\">" + Html::postButton(ctx, "outbox/" + id + "/retry", ctx.say(words::tryAgain), "button small retry") +
                    "</td></tr>";
        }
        body += "</tbody></table></div>";
    }
    body += "</section>";
    DeskPage::html(res, DeskPage::page(ctx, DeskPage::Section::Outbox, ctx.say(words::outboxTitle), body));
}

void OutboxPage::retry(DeskContext &ctx, HttpResponse &res)
{
    const std::int64_t id = ctx.id();
    // False means that nothing was put back, so there is no audit entry, message or wake-up, and
    // the reader just returns to the list.
    if (mail_.retry(id)) {
        audit_.record(ctx.member(), "put failed mail #" + std::to_string(id) + " back in the queue");
        ctx.done(ctx.say(words::retried, {ctx.say(words::mailN, {std::to_string(id)})}));
        // Comes after the queue has changed, so that the sender finds the mail when it wakes.
        if (sender_)
            sender_->wake();
    }
    DeskPage::redirect(res, ctx.link("outbox"));
}

void OutboxPage::retryAll(DeskContext &ctx, HttpResponse &res)
{
    // The number put back decides the rest: with 3 failed mails there is one audit entry naming 3
    // and one wake-up for them all, with 0 only the redirect.
    const int n = mail_.retryAllFailed();
    if (n > 0) {
        audit_.record(ctx.member(), "put " + std::to_string(n) + " failed mails back in the queue");
        ctx.done(ctx.say(words::retriedAll, {std::to_string(n)}));
        if (sender_)
            sender_->wake();
    }
    DeskPage::redirect(res, ctx.link("outbox"));
}

} // namespace bramble
