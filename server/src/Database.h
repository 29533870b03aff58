#pragma once
#include "SqlStatement.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>

struct sqlite3;

namespace bramble {

// The server's SQLite database: votes, polls, uploads, outgoing mail, videos.
// WAL mode, so admin commands in other processes can write while `serve` runs, and readers
// never block the writer. One connection is shared by the threads of a process under mutex().
class Database {
public:
    enum class Mode { ReadWrite, ReadOnly };
    explicit Database(const std::filesystem::path &file, Mode mode = Mode::ReadWrite);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Lock this around every use of the connection.
    std::mutex &mutex() { return mutex_; }
    SqlStatement prepare(std::string_view sql) { return SqlStatement(db_, sql); }
    void exec(const char *sql);
    std::int64_t lastInsertId() const;
    int changes() const;
    const std::filesystem::path &file() const { return file_; }

    // Runs fn inside BEGIN IMMEDIATE ... COMMIT (ROLLBACK when it throws). Caller holds mutex().
    template <class Fn> auto transaction(Fn &&fn)
    {
        exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                exec("COMMIT");
            } else {
                auto result = fn();
                exec("COMMIT");
                return result;
            }
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }

private:
    void migrate();

    std::filesystem::path file_;
    sqlite3 *db_ = nullptr;
    std::mutex mutex_;
};

} // namespace bramble
