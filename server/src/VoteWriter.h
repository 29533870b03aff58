#pragma once
#include "PollStore.h"
#include "RateLimiter.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bramble {

class Database;

// Stores the votes of many request threads in shared transactions (group commit): a voter
// waits until its vote is committed, but one commit carries every vote that arrived meanwhile.
// Each batch checks its labels against the current poll inside its own transaction, and each
// client's votes against the limit per poll and minute (TooMany past it; nothing is stored).
class VoteWriter {
public:
    VoteWriter(Database &db, std::size_t votesPerMinute);
    ~VoteWriter();
    VoteWriter(const VoteWriter &) = delete;
    VoteWriter &operator=(const VoteWriter &) = delete;

    // Stores one vote (see PollStore::vote) and returns once it is committed. Throws when the
    // database fails.
    PollStore::VoteResult vote(std::string welshLabel, std::string client = {});
    // The same without waiting: `done` runs on the writer's thread once the vote's batch is
    // committed (with the result) or has failed (with the error).
    using Done = std::function<void(PollStore::VoteResult, std::exception_ptr)>;
    // `client` is the key the voter is counted under (ClientAddress::limitKey).
    void submit(std::string welshLabel, std::string client, Done done);
    // Writes what is pending and ends the writer thread.
    void stop();

private:
    struct Pending {
        std::string label;
        std::string client;
        Done done;
    };
    void run();
    void write(std::vector<Pending> &batch);
    void logRefusals();

    Database &db_;
    RateLimiter limiter_; // the writer thread's own
    std::size_t votesPerMinute_;
    std::size_t refused_ = 0; // over the limit since the last log line
    RateLimiter::Clock::time_point lastRefusalLog_{};
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Pending> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace bramble
