#pragma once
#include "MailMessage.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace bramble {

class MailQueue;
class UploadStore;

// Delivers queued mail to the SMTP relay in the background (libcurl), one mail at a time, in
// queue order. A failed attempt is retried after a growing pause; a refusal by the relay (5xx)
// or too many attempts leave the mail "failed" in the outbox for the admin.
class MailSender {
public:
    struct Config {
        std::string relayUrl; // smtp://host:port or smtps://host:port
        std::string user;     // relay login, may be empty
        std::string password;
        MailMessage::Sender sender;
        int retrySeconds = 30; // first pause; doubles after each failed attempt, at most an hour
        int maxAttempts = 10;
        int timeoutSeconds = 60;
    };

    MailSender(MailQueue &queue, UploadStore &uploads, Config config);
    ~MailSender();
    MailSender(const MailSender &) = delete;
    MailSender &operator=(const MailSender &) = delete;

    void start();
    // Wakes the sender to look at the queue now (a mail was queued).
    void wake();
    // Ends the current attempt quickly and joins the thread.
    void stop();

private:
    void run();
    // True when delivered; otherwise `error` says why and `permanent` whether to give up.
    bool deliver(const OutgoingMail &mail, std::string &error, bool &permanent);

    MailQueue &queue_;
    UploadStore &uploads_;
    Config config_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool woken_ = false;
    std::atomic<bool> stopping_{false};
};

} // namespace bramble
