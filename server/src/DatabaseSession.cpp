/*
 * Runs SQL on a Database's one connection while holding its mutex, and turns a failed exec() into
 * a std::runtime_error.
 */
#include "DatabaseSession.h"

#include "Database.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace bramble {

DatabaseSession::DatabaseSession(Database &db) : lock_(db.mutex_), conn_(db.db_) {}

void DatabaseSession::exec(const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(conn_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // msg copies the text before sqlite3_free() releases it; without an err buffer the
        // connection's last message serves instead.
        const std::string msg = err ? err : sqlite3_errmsg(conn_);
        sqlite3_free(err);
        throw std::runtime_error("database: " + msg);
    }
}

std::int64_t DatabaseSession::lastInsertId() const { return sqlite3_last_insert_rowid(conn_); }

void DatabaseSession::setLogHook(int (*hook)(void *, sqlite3 *, const char *, int), void *arg)
{
    sqlite3_wal_hook(conn_, hook, arg);
}

int DatabaseSession::changes() const { return sqlite3_changes(conn_); }

} // namespace bramble
