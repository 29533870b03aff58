#include "Checkpointer.h"

#include "Database.h"
#include "Log.h"

#include <chrono>
#include <sqlite3.h>
#include <string>

namespace bramble {

Checkpointer::Checkpointer(std::filesystem::path databaseFile) : file_(std::move(databaseFile)) {}

Checkpointer::~Checkpointer() { stop(); }

void Checkpointer::watch(Database &db)
{
    watched_ = &db;
    db.session().setLogHook(
        [](void *self, sqlite3 *conn, const char *, int pages) {
            // A writer that never pauses keeps the other thread's checkpoints from reaching
            // the end of the log; past the cap the writer copies it back itself, as SQLite's
            // own automatic checkpoint would, so the next commit starts the log over.
            if (pages >= capFrames)
                sqlite3_wal_checkpoint_v2(conn, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            else if (pages >= wakeFrames) {
                auto *c = static_cast<Checkpointer *>(self);
                {
                    std::lock_guard lock(c->mutex_);
                    c->due_ = true;
                }
                c->cv_.notify_one();
            }
            return SQLITE_OK;
        },
        this);
}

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

namespace {
// The WAL opens on a connection at its first read; before that a checkpoint on it does nothing
// and reports a log of -1.
bool openLog(sqlite3 *db)
{
    return sqlite3_exec(db, "PRAGMA journal_size_limit=4194304; SELECT COUNT(*) FROM sqlite_master", nullptr,
                        nullptr, nullptr) == SQLITE_OK;
}
} // namespace

void Checkpointer::run()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        Log::line("Checkpointer", std::string("cannot open the database: ") + (db ? sqlite3_errmsg(db) : "no memory"));
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 100);
    openLog(db);
    std::string reported;
    auto report = [&](const std::string &what) {
        if (what != reported)
            Log::line("Checkpointer", what);
        reported = what;
    };
    for (;;) {
        bool last;
        {
            std::unique_lock lock(mutex_);
            cv_.wait_for(lock, interval, [this] { return stopping_ || due_; });
            last = stopping_;
            due_ = false;
        }
        // PASSIVE never blocks the writer, but under a steady stream of commits it never
        // reaches the end of the log, so the log would never start over. Once the log is
        // long, the rest (what was committed meanwhile: little) is copied while the serving
        // connection is held, so the next commit writes the log from its start.
        int log = -1, done = -1;
        int rc = sqlite3_wal_checkpoint_v2(db, nullptr, last ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
                                           &log, &done);
        if (rc == SQLITE_OK && !last && log >= finishFrames && watched_) {
            auto hold = watched_->session();
            rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
        }
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            report(std::string("checkpoint failed: ") + sqlite3_errmsg(db));
        else if (rc == SQLITE_OK && log < 0) {
            report("checkpoint found no write-ahead log open; opening it again");
            openLog(db);
        }
        if (last)
            break;
    }
    sqlite3_close(db);
}

} // namespace bramble
