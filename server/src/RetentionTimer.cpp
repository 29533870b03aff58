/*
 * One background thread sweeps, then sleeps on a condition variable until a day has passed or
 * stop() wakes it. The mutex guards only the stopping flag, which is never cleared, so a start()
 * after stop() yields a thread that ends at once.
 */
#include "RetentionTimer.h"

#include "Log.h"
#include "Retention.h"

#include <ctime>
#include <exception>
#include <string>

namespace bramble {

RetentionTimer::RetentionTimer(Database &db, const DataFolder &folder, int retainDays)
    : db_(db), folder_(folder), retainDays_(retainDays)
{
}

RetentionTimer::~RetentionTimer() { stop(); }

void RetentionTimer::start()
{
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

void RetentionTimer::stop()
{
    {
        // Set under the mutex, so the change cannot fall between the thread's check of the flag
        // and its wait, where the notification would be lost.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void RetentionTimer::run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Unlocked while sweeping, so stop() can set the flag at once; its join still waits for
        // the sweep to end.
        lock.unlock();
        sweep();
        lock.lock();
        cv_.wait_for(lock, interval, [this] { return stopping_; });
    }
}

void RetentionTimer::sweep()
{
    // Widened before multiplying: 36500 days are 3,153,600,000 seconds, too many for a 32-bit int.
    const std::int64_t cutoff = static_cast<std::int64_t>(std::time(nullptr)) - std::int64_t(retainDays_) * 86400;
    try {
        const auto purged = Retention::purge(db_, folder_, cutoff);
        if (purged.mails || purged.uploads || purged.strays)
            Log::line("Retention", "deleted " + std::to_string(purged.mails) + " mail(s) and " +
                                       std::to_string(purged.uploads + purged.strays) + " picture(s) older than " +
                                       std::to_string(retainDays_) + " days");
    } catch (const std::exception &e) {
        // An exception leaving the thread would terminate the process; caught here, the sweep is
        // tried again after the next interval.
        Log::line("Retention", std::string("could not delete old mail and pictures: ") + e.what());
    }
}

} // namespace bramble
