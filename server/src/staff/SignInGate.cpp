/*
 * Passes sign-in attempts through one worker thread. attempt queues a job with its due time, run
 * has check turn it into an answer, and the answer waits in answers_ until it is due and its
 * callback is called. The mutex guards the two queues and stopping_, and is released during checks
 * and callbacks so that new attempts can still be queued. The limiters are touched by the worker
 * alone and need no lock.
 */
#include "SignInGate.h"

#include "PasswordHash.h"
#include "StaffStore.h"

#include <sodium.h>

#include <algorithm>
#include <exception>

namespace bramble {

namespace {
// Folds ASCII capitals so that "Staff" and "STAFF" share one count, and cuts the key at 64 bytes.
std::string nameKey(const std::string &name)
{
    std::string key = name.substr(0, 64);
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}
} // namespace

SignInGate::SignInGate(StaffStore &staff, Limits limits)
    : staff_(staff), limits_(limits), byClient_(limits.perClient, limits.window), byName_(limits.perName, limits.window),
      decoy_(PasswordHash::decoy()), thread_([this] { run(); })
{
}

SignInGate::~SignInGate() { stop(); }

void SignInGate::attempt(const std::string &client, const std::string &name, std::string password, Done done)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({client, name, std::move(password), std::move(done), Clock::now() + limits_.answerAfter});
    }
    cv_.notify_one();
}

void SignInGate::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_one();
    // A second call finds the thread already joined, so the destructor may follow an explicit
    // stop.
    if (thread_.joinable())
        thread_.join();
}

SignInGate::Answer SignInGate::check(Job &job)
{
    Answer a{job.due, Outcome::Refused, {}, std::move(job.done)};
    const std::string key = nameKey(job.name);
    const auto now = Clock::now();
    // An attempt turned away here is not recorded as another failure.
    if (byClient_.blocked(job.client, now) || byName_.blocked(key, now)) {
        a.outcome = Outcome::TooManyAttempts;
    } else {
        std::optional<StaffStore::Credentials> member;
        try {
            // If the store throws, member stays empty and the attempt ends as an ordinary refusal.
            member = staff_.credentials(job.name);
        } catch (const std::exception &) {
        }
        // An unknown name is checked against a decoy, so it takes as long as a known one.
        const bool match = PasswordHash::verify(member ? member->hash : decoy_, job.password);
        // Both are needed: a match against the decoy must not sign anyone in.
        if (member && match) {
            a.outcome = Outcome::SignedIn;
            a.member = member->name;
        } else {
            byClient_.record(job.client, now);
            byName_.record(key, now);
        }
    }
    // Freeing a string does not clear it, so the password is overwritten first.
    sodium_memzero(job.password.data(), job.password.size());
    return a;
}

void SignInGate::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto now = Clock::now();
        // Answers whose time has come, in order.
        std::sort(answers_.begin(), answers_.end(), [](const Answer &x, const Answer &y) { return x.due < y.due; });
        // When stopping, answers go out without waiting for their time.
        while (!answers_.empty() && (answers_.front().due <= now || stopping_)) {
            Answer a = std::move(answers_.front());
            answers_.erase(answers_.begin());
            lock.unlock();
            // An exception leaving the thread's function would end the whole process.
            try {
                a.done(a.outcome, a.member);
            } catch (...) {
            }
            lock.lock();
        }
        if (!jobs_.empty()) {
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            Answer a = check(job);
            lock.lock();
            answers_.push_back(std::move(a));
            // One job a pass, so answers that fell due during a slow check go out before the next
            // check.
            continue;
        }
        // jobs_ is empty here, so the thread ends with every queued attempt answered.
        if (stopping_ && answers_.empty())
            return;
        if (answers_.empty())
            cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        else
            cv_.wait_until(lock, answers_.front().due, [this] { return stopping_ || !jobs_.empty(); });
    }
}

} // namespace bramble
