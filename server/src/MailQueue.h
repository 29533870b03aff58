#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bramble {

class Database;

// One mail in the outbox.
struct OutgoingMail {
    std::int64_t id = 0;
    std::int64_t created = 0;
    std::string messageId;
    std::string to;      // the recipient the user asked for
    std::string replyTo; // the user's own address: Reply-To, never the sender
    std::string subject;
    std::string body;
    std::string attachment; // an upload's name, or empty
    std::string includeGlimmet;
    std::string status = "queued"; // queued, sent, failed
    int attempts = 0;
    std::int64_t nextAttempt = 0;
    std::string lastError;
    std::int64_t sentAt = 0;
};

// The outbox in the database. A queued mail stays there across restarts until the sender has
// handed it to the relay (then "sent") or given up on it (then "failed", kept for the admin).
class MailQueue {
public:
    MailQueue(Database &db, std::string messageIdDomain);

    // Stores a new mail; returns its id.
    std::int64_t enqueue(OutgoingMail mail);
    // The oldest queued mail whose next attempt is due at `now`.
    std::optional<OutgoingMail> nextDue(std::int64_t now);
    void markSent(std::int64_t id, std::int64_t now);
    void markRetry(std::int64_t id, int attempts, std::int64_t nextAttempt, const std::string &error);
    void markFailed(std::int64_t id, int attempts, const std::string &error);
    std::vector<OutgoingMail> list();
    std::optional<OutgoingMail> get(std::int64_t id);

    struct Counts {
        std::int64_t queued = 0, sent = 0, failed = 0;
    };
    Counts counts();
    // The mails given up on, newest first.
    std::vector<OutgoingMail> failed(int limit = 200);
    // Puts a failed mail back in the queue as new (its attempts start again, due now); false
    // when there is no such failed mail.
    bool retry(std::int64_t id);
    // The same for every failed mail; returns how many.
    int retryAllFailed();

private:
    Database &db_;
    std::string domain_;
};

} // namespace bramble
