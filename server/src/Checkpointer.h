#pragma once
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace bramble {

// Copies the write-ahead log back into the database on a connection and thread of its own, once
// a second, so that commits (votes above all) never wait for a checkpoint's disk flushes. The
// serving connection turns its own automatic checkpoints off while this runs.
class Checkpointer {
public:
    explicit Checkpointer(std::filesystem::path databaseFile);
    ~Checkpointer();
    Checkpointer(const Checkpointer &) = delete;
    Checkpointer &operator=(const Checkpointer &) = delete;

    void start();
    // A last full checkpoint, then the thread ends.
    void stop();

private:
    void run();

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace bramble
