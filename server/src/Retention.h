#pragma once
#include <cstddef>
#include <cstdint>

namespace bramble {

class DataFolder;
class Database;

// Personal data is kept no longer than needed: mail rows and received pictures older than a
// cutoff are deleted. A queued mail is never deleted, nor a picture a remaining mail names.
// Votes, polls, documents and videos are not touched.
class Retention {
public:
    struct Purged {
        std::size_t mails = 0;   // sent or failed outbox rows
        std::size_t uploads = 0; // picture rows, with their files
        std::size_t strays = 0;  // old picture files without a row (a write cut short)
    };
    // Deletes what was created before `cutoff` (seconds since the epoch): the rows in one
    // transaction, then the files.
    static Purged purge(Database &db, const DataFolder &folder, std::int64_t cutoff);
};

} // namespace bramble
