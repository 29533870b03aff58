#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bramble {

class Database;

// Who changed what, and when: every change made at the staff desk, each opening of a message's
// address, sign-ins, and the staff and content commands run at the command line. Entries name
// items by their numbers and never hold addresses or message texts.
class AuditLog {
public:
    explicit AuditLog(Database &db);

    // The name used for changes made at the command line.
    static constexpr const char *commandLine = "(command line)";

    struct Entry {
        std::int64_t id = 0;
        std::int64_t at = 0;
        std::string who;
        std::string what;
    };
    void record(const std::string &who, const std::string &what);
    // The newest `limit` entries, newest first.
    std::vector<Entry> recent(int limit = 100);

private:
    Database &db_;
};

} // namespace bramble
