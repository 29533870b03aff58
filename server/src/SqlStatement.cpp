/*
 * Wraps one prepared SQLite statement: bind values, step through the rows, and reset before
 * binding again. The object owns the statement and finalizes it once; failed calls to prepare,
 * bind and step throw with SQLite's message. Parameters count from 1, columns from 0.
 */
#include "SqlStatement.h"

#include <sqlite3.h>
#include <stdexcept>

namespace bramble {

namespace {
[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw std::runtime_error(std::string("database ") + what + ": " + sqlite3_errmsg(db));
}
} // namespace

SqlStatement::SqlStatement(sqlite3 *db, std::string_view sql) : db_(db)
{
    // The length is passed, so the text needs no terminating zero. Only its first statement is
    // compiled.
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        fail(db_, "prepare");
}

SqlStatement::~SqlStatement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

SqlStatement::SqlStatement(SqlStatement &&other) noexcept : db_(other.db_), stmt_(other.stmt_)
{
    // Emptied so that only the new owner finalizes the statement.
    other.stmt_ = nullptr;
}

SqlStatement &SqlStatement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

SqlStatement &SqlStatement::bind(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before
    // step().
    if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

SqlStatement &SqlStatement::bindNull(int index)
{
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

bool SqlStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(db_, "step");
}

void SqlStatement::run()
{
    while (step()) {
    }
}

void SqlStatement::reset()
{
    // SQLite refuses to bind on a statement that has been stepped and not reset. Clearing makes
    // unbound parameters NULL instead of keeping old values.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t SqlStatement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string SqlStatement::text(int column) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    // NULL becomes an empty string; isNull() tells the two apart. The byte count keeps zeros
    // inside the text.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

bool SqlStatement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

} // namespace bramble
