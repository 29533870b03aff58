/*
 * Tries the real operations instead of looking at settings: a query on the polls table, then a
 * small file created and deleted in each of two folders. The steps run in that order and stop at
 * the first failure, so `why` names one cause.
 */
#include "HealthCheck.h"

#include "DataFolder.h"
#include "Database.h"
#include "Files.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace bramble {

namespace {
// Creates, writes and removes a small file: a folder that is read-only, full or gone fails here.
bool takesAFile(const std::filesystem::path &folder, std::string &why)
{
    // The random part keeps checks that run at the same time from colliding, which O_EXCL would
    // report as a failure.
    const auto probe = folder / (".healthz-" + Files::randomHex(6));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = "cannot create a file in " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool written = ::write(fd, "ok", 2) == 2;
    // Saved before close() and unlink(), which run whether or not the write worked and may change
    // errno.
    const int err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!written)
        why = "cannot write a file in " + folder.string() + ": " + std::strerror(err);
    return written;
}
} // namespace

HealthCheck::HealthCheck(Database &db, const DataFolder &folder) : db_(db), folder_(folder) {}

bool HealthCheck::healthy(std::string &why)
{
    try {
        auto session = db_.session();
        auto q = session.prepare("SELECT COUNT(*) FROM polls");
        // COUNT(*) yields a row even for an empty table, so a missing row means no answer, not
        // that there are no polls.
        if (!q.step()) {
            why = "the database gave no answer";
            return false;
        }
    } catch (const std::exception &e) {
        why = std::string("the database does not answer: ") + e.what();
        return false;
    }
    return takesAFile(folder_.root(), why) && takesAFile(folder_.uploads(), why);
}

} // namespace bramble
