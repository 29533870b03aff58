#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace bramble {

class DataFolder;
class Database;

// Runs Retention::purge for `serve` on a thread of its own: once at start, then once a day,
// deleting what is older than the retention period.
class RetentionTimer {
public:
    RetentionTimer(Database &db, const DataFolder &folder, int retainDays);
    ~RetentionTimer();
    RetentionTimer(const RetentionTimer &) = delete;
    RetentionTimer &operator=(const RetentionTimer &) = delete;

    void start();
    void stop();

    static constexpr std::chrono::hours interval{24};

private:
    void run();
    void sweep();

    Database &db_;
    const DataFolder &folder_;
    int retainDays_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace bramble
