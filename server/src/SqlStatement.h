#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace bramble {

// One prepared SQLite statement. Values are always bound as parameters, never pasted into SQL.
// Errors throw std::runtime_error.
class SqlStatement {
public:
    SqlStatement(sqlite3 *db, std::string_view sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;
    SqlStatement(SqlStatement &&other) noexcept;

    SqlStatement &bind(int index, std::int64_t value);
    SqlStatement &bind(int index, std::string_view value);
    SqlStatement &bindNull(int index);
    // Steps once: true when a row is ready, false when the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

} // namespace bramble
