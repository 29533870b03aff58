#pragma once
#include "SqlStatement.h"

#include <cstdint>
#include <mutex>
#include <string_view>
#include <type_traits>

struct sqlite3;

namespace bramble {

class Database;

// The only way to reach a Database's connection: holds the database's lock for as long as it
// lives, so no caller can run a statement without it. Take one per unit of work and let it go
// before anything slow that does not touch the database.
class DatabaseSession {
public:
    explicit DatabaseSession(Database &db);
    DatabaseSession(DatabaseSession &&) noexcept = default;
    DatabaseSession(const DatabaseSession &) = delete;
    DatabaseSession &operator=(const DatabaseSession &) = delete;

    SqlStatement prepare(std::string_view sql) { return SqlStatement(conn_, sql); }
    void exec(const char *sql);
    std::int64_t lastInsertId() const;
    int changes() const;

    // Called after every commit on this connection with the log's length in pages (replaces
    // SQLite's own automatic checkpoints).
    void setLogHook(int (*hook)(void *arg, sqlite3 *, const char *, int pages), void *arg);

    // Runs fn inside BEGIN IMMEDIATE ... COMMIT (ROLLBACK when it throws).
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
    std::unique_lock<std::mutex> lock_;
    sqlite3 *conn_;
};

} // namespace bramble
