#pragma once
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace bramble {

class Database;

// Copies the write-ahead log back into the database on a connection and thread of its own, a few
// times a second, so that commits (votes above all) never wait for a checkpoint's disk flushes. The
// serving connection turns its own automatic checkpoints off while this runs.
class Checkpointer {
public:
    explicit Checkpointer(std::filesystem::path databaseFile);
    ~Checkpointer();
    Checkpointer(const Checkpointer &) = delete;
    Checkpointer &operator=(const Checkpointer &) = delete;

    // Wakes the checkpointer as soon as a commit on `db` leaves the log long, instead of at
    // the next tick (at full load the log grows by tens of MB a second).
    void watch(Database &db);
    void start();
    // A last full checkpoint, then the thread ends.
    void stop();

    // How often, and the log length (in pages) at which a checkpoint may hold writers back.
    static constexpr std::chrono::milliseconds interval{250};
    static constexpr int finishFrames = 1024;
    static constexpr int wakeFrames = 256;
    static constexpr int capFrames = 4096;

private:
    void run();

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
    bool due_ = false;
    Database *watched_ = nullptr;
    std::thread thread_;
};

} // namespace bramble
