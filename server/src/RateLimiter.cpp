/*
 * Keeps each client's event times, oldest first, under one mutex, and drops those a full window
 * old before counting the rest.
 */
#include "RateLimiter.h"

namespace bramble {

RateLimiter::RateLimiter(std::size_t limit, Clock::duration window) : limit_(limit), window_(window) {}

bool RateLimiter::allow(const std::string &client, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    forgetIdle(now);
    auto &times = events_[client];
    // With a limit of 2 and a window of 60 s, events at 0 and 10 refuse one at 59; at 60 the first
    // has left and it is allowed.
    while (!times.empty() && now - times.front() >= window_)
        times.pop_front();
    if (times.size() >= limit_)
        return false;
    times.push_back(now);
    return true;
}

bool RateLimiter::blocked(const std::string &client, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    forgetIdle(now);
    const auto it = events_.find(client);
    if (it == events_.end())
        return false;
    auto &times = it->second;
    while (!times.empty() && now - times.front() >= window_)
        times.pop_front();
    return times.size() >= limit_;
}

void RateLimiter::record(const std::string &client, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    forgetIdle(now);
    events_[client].push_back(now);
}

// Needs the mutex already held, and runs before a caller looks up its client, since erasing could
// leave that reference dangling. It sweeps at most once per window.
void RateLimiter::forgetIdle(Clock::time_point now)
{
    if (now - lastSweep_ < window_)
        return;
    lastSweep_ = now;
    for (auto it = events_.begin(); it != events_.end();) {
        if (it->second.empty() || now - it->second.back() >= window_)
            it = events_.erase(it);
        else
            ++it;
    }
}

} // namespace bramble
