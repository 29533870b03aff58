/*
 * Appends entries stamped with the current Unix time in seconds and reads them back, highest id
 * first. Each call takes its own session from the shared Database, and the texts are bound as
 * parameters, so quotes in them need no escaping.
 */
#include "AuditLog.h"

#include "Database.h"

#include <ctime>

namespace bramble {

AuditLog::AuditLog(Database &db) : db_(db) {}

void AuditLog::record(const std::string &who, const std::string &what)
{
    auto session = db_.session();
    auto q = session.prepare("INSERT INTO audit (at, who, what) VALUES (?,?,?)");
    q.bind(1, static_cast<std::int64_t>(std::time(nullptr))).bind(2, who).bind(3, what);
    q.run();
}

std::vector<AuditLog::Entry> AuditLog::recent(int limit)
{
    auto session = db_.session();
    std::vector<Entry> out;
    auto q = session.prepare("SELECT id, at, who, what FROM audit ORDER BY id DESC LIMIT ?");
    q.bind(1, static_cast<std::int64_t>(limit));
    while (q.step())
        out.push_back({q.integer(0), q.integer(1), q.text(2), q.text(3)});
    return out;
}

} // namespace bramble
