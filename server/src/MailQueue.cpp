/*
 * Keeps mails as rows of the outbox table and moves them between the statuses queued, sent and
 * failed. enqueue adds a row, nextDue picks one for the sender, and markSent, markRetry or
 * markFailed records how the attempt went; retry and retryAllFailed bring failed rows back.
 * nextDue changes nothing in the row, so without a mark call the same mail comes up again. Each
 * method opens its own database session and keeps nothing in memory between calls.
 */
#include "MailQueue.h"

#include "Database.h"
#include "Files.h"

#include <ctime>

namespace bramble {

namespace {
// The order here is what readRow relies on, since it reads by position: a new column has to be
// added to both. IFNULL turns the two nullable columns into the empty text and the zero that
// OutgoingMail uses for "none".
constexpr const char *columns = "id, created, message_id, to_addr, reply_to, subject, body, IFNULL(attachment, ''), "
                                "include_glimmet, status, attempts, next_attempt, last_error, IFNULL(sent_at, 0)";

OutgoingMail readRow(const SqlStatement &q)
{
    OutgoingMail m;
    m.id = q.integer(0);
    m.created = q.integer(1);
    m.messageId = q.text(2);
    m.to = q.text(3);
    m.replyTo = q.text(4);
    m.subject = q.text(5);
    m.body = q.text(6);
    m.attachment = q.text(7);
    m.includeGlimmet = q.text(8);
    m.status = q.text(9);
    m.attempts = static_cast<int>(q.integer(10));
    m.nextAttempt = q.integer(11);
    m.lastError = q.text(12);
    m.sentAt = q.integer(13);
    return m;
}
} // namespace

MailQueue::MailQueue(Database &db, std::string messageIdDomain) : db_(db), domain_(std::move(messageIdDomain)) {}

std::int64_t MailQueue::enqueue(OutgoingMail mail)
{
    if (mail.created == 0)
        mail.created = std::time(nullptr);
    // The id is made once and stored, so every attempt to deliver this mail carries the same
    // Message-ID.
    if (mail.messageId.empty())
        mail.messageId = "<" + std::to_string(mail.created) + "." + Files::randomHex(8) + "@" + domain_ + ">";
    auto session = db_.session();
    // Status and attempts are fixed in the statement; whatever the passed mail holds for them, for
    // id or for nextAttempt is ignored.
    auto q = session.prepare("INSERT INTO outbox (created, message_id, to_addr, reply_to, subject, body, attachment, "
                         "include_glimmet, status, attempts, next_attempt) VALUES (?,?,?,?,?,?,?,?, 'queued', 0, ?)");
    q.bind(1, mail.created).bind(2, mail.messageId).bind(3, mail.to).bind(4, mail.replyTo).bind(5, mail.subject);
    q.bind(6, mail.body);
    // No attachment is stored as NULL and read back as an empty string through the column list.
    if (mail.attachment.empty())
        q.bindNull(7);
    else
        q.bind(7, mail.attachment);
    // The first attempt is due at the creation time, so a mail created now can go out at once.
    q.bind(8, mail.includeGlimmet).bind(9, mail.created);
    q.run();
    return session.lastInsertId();
}

std::optional<OutgoingMail> MailQueue::nextDue(std::int64_t now)
{
    auto session = db_.session();
    // A mail waiting for its retry does not hold up the others: at time 1100, mail 9 due at 1000
    // goes before mail 7 due at 1060. The id decides between equal times.
    auto q = session.prepare(std::string("SELECT ") + columns +
                         " FROM outbox WHERE status = 'queued' AND next_attempt <= ? ORDER BY next_attempt, id LIMIT 1");
    q.bind(1, now);
    if (!q.step())
        return std::nullopt;
    return readRow(q);
}

void MailQueue::markSent(std::int64_t id, std::int64_t now)
{
    auto session = db_.session();
    // The count is raised in the statement because, unlike the other two mark methods, this one is
    // not given the number of attempts.
    auto q = session.prepare("UPDATE outbox SET status = 'sent', attempts = attempts + 1, sent_at = ?, last_error = '' "
                         "WHERE id = ?");
    q.bind(1, now).bind(2, id);
    q.run();
}

void MailQueue::markRetry(std::int64_t id, int attempts, std::int64_t nextAttempt, const std::string &error)
{
    auto session = db_.session();
    // The status stays queued; only the later next_attempt keeps nextDue from returning the mail
    // before the pause is over.
    auto q = session.prepare("UPDATE outbox SET attempts = ?, next_attempt = ?, last_error = ? WHERE id = ?");
    q.bind(1, static_cast<std::int64_t>(attempts)).bind(2, nextAttempt).bind(3, error).bind(4, id);
    q.run();
}

void MailQueue::markFailed(std::int64_t id, int attempts, const std::string &error)
{
    auto session = db_.session();
    // The row is kept with its error, and nextDue passes over it because it looks at queued rows
    // only.
    auto q = session.prepare("UPDATE outbox SET status = 'failed', attempts = ?, last_error = ? WHERE id = ?");
    q.bind(1, static_cast<std::int64_t>(attempts)).bind(2, error).bind(3, id);
    q.run();
}

std::vector<OutgoingMail> MailQueue::list()
{
    auto session = db_.session();
    std::vector<OutgoingMail> out;
    auto q = session.prepare(std::string("SELECT ") + columns + " FROM outbox ORDER BY id");
    while (q.step())
        out.push_back(readRow(q));
    return out;
}

std::optional<OutgoingMail> MailQueue::get(std::int64_t id)
{
    auto session = db_.session();
    auto q = session.prepare(std::string("SELECT ") + columns + " FROM outbox WHERE id = ?");
    q.bind(1, id);
    if (!q.step())
        return std::nullopt;
    return readRow(q);
}

MailQueue::Counts MailQueue::counts()
{
    auto session = db_.session();
    // A status without any rows yields no group, so its count keeps the zero it starts with.
    auto q = session.prepare("SELECT status, COUNT(*) FROM outbox GROUP BY status");
    Counts c;
    while (q.step()) {
        const std::string status = q.text(0);
        const std::int64_t n = q.integer(1);
        if (status == "queued")
            c.queued = n;
        else if (status == "sent")
            c.sent = n;
        else if (status == "failed")
            c.failed = n;
    }
    return c;
}

std::vector<OutgoingMail> MailQueue::failed(int limit)
{
    auto session = db_.session();
    std::vector<OutgoingMail> out;
    // Newest means the highest id, the mail queued last, not the one that failed last.
    auto q = session.prepare(std::string("SELECT ") + columns +
                             " FROM outbox WHERE status = 'failed' ORDER BY id DESC LIMIT ?");
    q.bind(1, static_cast<std::int64_t>(limit));
    while (q.step())
        out.push_back(readRow(q));
    return out;
}

bool MailQueue::retry(std::int64_t id)
{
    auto session = db_.session();
    // Testing the status within the update makes check and change one step, so a sent mail cannot
    // be queued again and a queued one keeps its count of attempts.
    auto q = session.prepare("UPDATE outbox SET status = 'queued', attempts = 0, next_attempt = ?, last_error = '' "
                             "WHERE id = ? AND status = 'failed'");
    q.bind(1, static_cast<std::int64_t>(std::time(nullptr))).bind(2, id);
    q.run();
    return session.changes() > 0;
}

int MailQueue::retryAllFailed()
{
    auto session = db_.session();
    // All of them get the same due time, so nextDue hands them out by id, the oldest first.
    auto q = session.prepare("UPDATE outbox SET status = 'queued', attempts = 0, next_attempt = ?, last_error = '' "
                             "WHERE status = 'failed'");
    q.bind(1, static_cast<std::int64_t>(std::time(nullptr)));
    q.run();
    return session.changes();
}

} // namespace bramble
