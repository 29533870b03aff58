/*
 * Runs one background thread that takes due mails from the queue, builds each message, passes it
 * to the relay through libcurl and records the result in the queue. wake and stop reach a waiting
 * thread through the condition variable; during a transfer libcurl's progress callback polls
 * stopping_ instead. The outbox holds all progress, so a restarted server goes on from there. The
 * queue and the upload store are held by reference and must outlive the sender.
 */
#include "MailSender.h"

#include "Files.h"
#include "Log.h"
#include "MailQueue.h"
#include "UploadStore.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <curl/curl.h>
#include <exception>

namespace bramble {

namespace {
// Points at the message without owning it, so the message must live until the transfer is over.
struct Upload {
    const std::string *data;
    std::size_t pos = 0;
};

// Hands out the message piece by piece: 100000 bytes through a buffer of 65536 go as 65536, then
// 34464, then 0, which tells libcurl that the upload is complete.
std::size_t readMessage(char *buffer, std::size_t size, std::size_t count, void *user)
{
    auto *up = static_cast<Upload *>(user);
    const std::size_t n = std::min(size * count, up->data->size() - up->pos);
    std::memcpy(buffer, up->data->data() + up->pos, n);
    up->pos += n;
    return n;
}

// libcurl also calls this while no data moves, so a shutdown interrupts the wait for a silent
// relay too.
int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool> *>(user)->load() ? 1 : 0; // non-zero aborts the transfer
}
} // namespace

MailSender::MailSender(MailQueue &queue, UploadStore &uploads, Config config)
    : queue_(queue), uploads_(uploads), config_(std::move(config))
{
}

MailSender::~MailSender() { stop(); }

void MailSender::start()
{
    // A second call while the thread exists does nothing. stopping_ is never reset, so a sender
    // that was stopped cannot be started again.
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

void MailSender::wake()
{
    {
        // The flag is set under the mutex so that a wake between the thread's test and its wait is
        // not lost; while a mail is being delivered, it stays set for the next wait.
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    cv_.notify_one();
}

void MailSender::stop()
{
    stopping_ = true;
    cv_.notify_one();
    // The test lets the destructor call stop again after an explicit stop.
    if (thread_.joinable())
        thread_.join();
}

void MailSender::run()
{
    Log::line("MailSender", "delivering queued mail to the relay");
    while (!stopping_) {
        std::optional<OutgoingMail> mail;
        // An exception leaving the thread would end the program. After a failed read, mail is
        // empty, so the loop waits below before it tries again.
        try {
            mail = queue_.nextDue(std::time(nullptr));
        } catch (const std::exception &e) {
            Log::line("MailSender", std::string("cannot read the outbox: ") + e.what());
        }
        if (mail) {
            std::string error;
            bool permanent = false;
            const bool sent = deliver(*mail, error, permanent);
            // The row stays queued and due, ready for the next start. A mail that did get through
            // is still marked as sent, even during a shutdown.
            if (stopping_ && !sent)
                break; // the attempt was cut short by the shutdown: it does not count
            const int attempts = mail->attempts + 1;
            try {
                if (sent) {
                    queue_.markSent(mail->id, std::time(nullptr));
                    Log::line("MailSender", "mail #" + std::to_string(mail->id) + " sent");
                } else if (permanent || attempts >= config_.maxAttempts) {
                    queue_.markFailed(mail->id, attempts, error);
                    Log::line("MailSender", "mail #" + std::to_string(mail->id) + " failed after " +
                                                std::to_string(attempts) + " attempt(s), kept in the outbox: " + error);
                } else {
                    // With 30 seconds the pauses are 30, 60, 120 and so on; after the eighth
                    // attempt 30 << 7 = 3840 is cut to 3600. Limiting the shift to 20 keeps it
                    // from overflowing when maxAttempts is large.
                    const std::int64_t pause =
                        std::min<std::int64_t>(3600, std::int64_t(config_.retrySeconds) << std::min(attempts - 1, 20));
                    queue_.markRetry(mail->id, attempts, std::time(nullptr) + pause, error);
                    Log::line("MailSender", "mail #" + std::to_string(mail->id) + " not sent (attempt " +
                                                std::to_string(attempts) + "), retry in " + std::to_string(pause) +
                                                " s: " + error);
                }
            } catch (const std::exception &e) {
                Log::line("MailSender", std::string("cannot update the outbox: ") + e.what());
            }
            // Looks for the next due mail without a pause, until none is left.
            continue;
        }
        std::unique_lock lock(mutex_);
        // The limit of one second is what notices retries falling due, as nothing signals those.
        cv_.wait_for(lock, std::chrono::seconds(1), [this] { return woken_ || stopping_.load(); });
        woken_ = false;
    }
}

bool MailSender::deliver(const OutgoingMail &mail, std::string &error, bool &permanent)
{
    std::optional<std::string> picture;
    if (!mail.attachment.empty()) {
        std::string data;
        // A missing upload ends the mail at its first attempt, without retries.
        if (!Files::read(uploads_.pathOf(mail.attachment), data)) {
            error = "the attached upload is missing";
            permanent = true;
            return false;
        }
        picture = std::move(data);
    }
    const std::string message = MailMessage::build(mail, config_.sender, picture);

    CURL *curl = curl_easy_init();
    if (!curl) {
        error = "libcurl could not start";
        return false;
    }
    Upload upload{&message};
    // libcurl copies the recipient and the string options, so temporaries will do; the upload and
    // stopping_ are passed as bare pointers and are used during the transfer.
    struct curl_slist *recipients = curl_slist_append(nullptr, ("<" + mail.to + ">").c_str());
    const std::string from = "<" + config_.sender.address + ">";
    curl_easy_setopt(curl, CURLOPT_URL, config_.relayUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    // Limits the whole transfer, while the 15 seconds below cover only the connecting.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(config_.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    // Keeps libcurl from using signals for timeouts, which does not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Without this libcurl would not call the progress function, and stop would have to wait for
    // the transfer to end.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
    if (!config_.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, config_.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, config_.password.c_str());
    }
    if (config_.relayUrl.starts_with("smtp://"))
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY)); // STARTTLS when offered

    const CURLcode rc = curl_easy_perform(curl);
    // Stays 0 when no reply came, and has to be read before the handle is cleaned up.
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK)
        return true;
    // Only libcurl's own short text and the reply code: the relay's reply may quote addresses.
    error = curl_easy_strerror(rc);
    if (code > 0)
        error += " (relay replied " + std::to_string(code) + ")";
    // A reply of 550 gives up at once; 451, or a timeout without a reply, leaves the mail to be
    // retried.
    permanent = code >= 500 && code < 600;
    return false;
}

} // namespace bramble
