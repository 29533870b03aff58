#include "Checkpointer.h"

#include "Log.h"

#include <chrono>
#include <sqlite3.h>
#include <string>

namespace bramble {

Checkpointer::Checkpointer(std::filesystem::path databaseFile) : file_(std::move(databaseFile)) {}

Checkpointer::~Checkpointer() { stop(); }

void Checkpointer::start()
{
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

void Checkpointer::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void Checkpointer::run()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        Log::line("Checkpointer", std::string("cannot open the database: ") + (db ? sqlite3_errmsg(db) : "no memory"));
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 5000);
    bool reported = false;
    for (;;) {
        bool last;
        {
            std::unique_lock lock(mutex_);
            cv_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; });
            last = stopping_;
        }
        // PASSIVE never blocks the writer; the last one, with no request left, may truncate.
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, last ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
                                                 nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && !reported) {
            Log::line("Checkpointer", std::string("checkpoint failed: ") + sqlite3_errmsg(db));
            reported = true;
        }
        if (last)
            break;
    }
    sqlite3_close(db);
}

} // namespace bramble
