#pragma once
#include "DatabaseSession.h"

#include <filesystem>
#include <mutex>

struct sqlite3;

namespace bramble {

// The server's SQLite database: votes, polls, uploads, outgoing mail, videos.
// WAL mode, so admin commands in other processes can write while `serve` runs, and readers
// never block the writer. One connection is shared by the threads of a process, one session at a time.
class Database {
public:
    enum class Mode { ReadWrite, ReadOnly };
    explicit Database(const std::filesystem::path &file, Mode mode = Mode::ReadWrite);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Every statement runs through a session, which holds the connection's lock.
    DatabaseSession session() { return DatabaseSession(*this); }
    const std::filesystem::path &file() const { return file_; }

private:
    friend class DatabaseSession;
    void migrate();

    std::filesystem::path file_;
    sqlite3 *db_ = nullptr;
    std::mutex mutex_;
};

} // namespace bramble
