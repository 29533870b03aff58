#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace bramble {

// At most `limit` events per client in any window of `window` (a sliding window), so the mail
// script cannot be used as an open relay. Kept in memory: a restart forgets it.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    RateLimiter(std::size_t limit, Clock::duration window);

    // Counts one event for the client and says whether it is allowed; a refused event is not counted.
    bool allow(const std::string &client, Clock::time_point now = Clock::now());
    // The same in two steps, for limits on failures: whether the next event would be refused,
    // and counting one event.
    bool blocked(const std::string &client, Clock::time_point now = Clock::now());
    void record(const std::string &client, Clock::time_point now = Clock::now());

private:
    void forgetIdle(Clock::time_point now);

    std::size_t limit_;
    Clock::duration window_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> events_;
    Clock::time_point lastSweep_{};
};

} // namespace bramble
