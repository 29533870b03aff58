#include "RateLimiter.h"

namespace bramble {

RateLimiter::RateLimiter(std::size_t limit, Clock::duration window) : limit_(limit), window_(window) {}

bool RateLimiter::allow(const std::string &client, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    forgetIdle(now);
    auto &times = events_[client];
    while (!times.empty() && now - times.front() >= window_)
        times.pop_front();
    if (times.size() >= limit_)
        return false;
    times.push_back(now);
    return true;
}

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
