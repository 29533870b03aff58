#pragma once
#include "PollStore.h"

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
// Each batch checks its labels against the current poll inside its own transaction.
class VoteWriter {
public:
    explicit VoteWriter(Database &db);
    ~VoteWriter();
    VoteWriter(const VoteWriter &) = delete;
    VoteWriter &operator=(const VoteWriter &) = delete;

    // Stores one vote (see PollStore::vote) and returns once it is committed. Throws when the
    // database fails.
    PollStore::VoteResult vote(std::string welshLabel);
    // The same without waiting: `done` runs on the writer's thread once the vote's batch is
    // committed (with the result) or has failed (with the error).
    using Done = std::function<void(PollStore::VoteResult, std::exception_ptr)>;
    void submit(std::string welshLabel, Done done);
    // Writes what is pending and ends the writer thread.
    void stop();

private:
    struct Pending {
        std::string label;
        Done done;
    };
    void run();
    void write(std::vector<Pending> &batch);

    Database &db_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Pending> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace bramble
