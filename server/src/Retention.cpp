/*
 * Deletes expired mail and picture rows in one transaction and only then touches the upload
 * folder. A crash in between can leave files without rows, which the walk at the end of a later
 * run picks up, but no row whose file this code has already removed. Two lists carry the result
 * over: the names just deleted, and the names whose rows remain.
 */
#include "Retention.h"

#include "DataFolder.h"
#include "Database.h"
#include "Files.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace bramble {

namespace fs = std::filesystem;

Retention::Purged Retention::purge(Database &db, const DataFolder &folder, std::int64_t cutoff)
{
    Purged purged;
    std::vector<std::string> names;
    std::set<std::string> kept;
    {
        auto session = db.session();
        session.transaction([&] {
            // Mails go first: a picture named only by a mail deleted here is no longer held back
            // by the next query.
            auto mails = session.prepare("DELETE FROM outbox WHERE created < ? AND status <> 'queued'");
            mails.bind(1, cutoff).run();
            purged.mails = static_cast<std::size_t>(session.changes());
            // The inner IS NOT NULL matters: a single NULL in the list would make NOT IN true for
            // no row, and no picture would ever expire.
            auto old = session.prepare("SELECT name FROM uploads WHERE created < ? AND name NOT IN "
                                       "(SELECT attachment FROM outbox WHERE attachment IS NOT NULL)");
            old.bind(1, cutoff);
            while (old.step())
                names.push_back(old.text(0));
            auto remove = session.prepare("DELETE FROM uploads WHERE name = ?");
            for (const auto &name : names) {
                remove.bind(1, name).run();
                remove.reset();
            }
            auto all = session.prepare("SELECT name FROM uploads");
            while (all.step())
                kept.insert(all.text(0));
        });
    }
    purged.uploads = names.size();
    std::error_code ec;
    for (const auto &name : names)
        fs::remove(folder.uploads() / name, ec);
    // Files whose row never came (a crash between the two): only old ones, never one of the last
    // minute, so that a picture being stored right now (file first, then its row) is never taken.
    const std::int64_t now = std::time(nullptr);
    // The age is at least 60 seconds: a cutoff 90 days back gives 7,776,000, a cutoff of now gives
    // 60. It is taken off the file clock's own now, as that clock may count from another epoch.
    const auto age = std::chrono::seconds(now - std::min(cutoff, now - 60));
    const auto before = fs::file_time_type::clock::now() - age;
    for (fs::directory_iterator it(folder.uploads(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!Files::isGeneratedFileName(name) || kept.count(name))
            continue;
        // A separate error code, so that one unreadable or undeletable file does not end the walk,
        // which stops on ec.
        std::error_code timeError;
        const auto written = it->last_write_time(timeError);
        if (!timeError && written < before && fs::remove(it->path(), timeError))
            ++purged.strays;
    }
    return purged;
}

} // namespace bramble
