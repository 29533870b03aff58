/*
 * Packs a data folder into one tar archive and unpacks such an archive again. Creating goes
 * through hidden temporary files beside the target: a checked database copy first, then the
 * archive, which takes its final name only once it is complete and flushed. Restoring accepts only
 * an archive that opens with the marker entry, sends each later entry to a fixed place by its
 * name, and checks the database last. Both directions share the entry names below and the rule
 * that a failure removes what was written and passes the exception on.
 */
#include "Backup.h"

#include "DataFolder.h"
#include "Database.h"
#include "Files.h"
#include "TarReader.h"
#include "TarWriter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <set>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bramble {

namespace fs = std::filesystem;

namespace {

// The layout inside the archive. The order of folders matches the paths and counts arrays in
// create, and restore compares with the same three words written out, so a change here is needed
// there too.
const char *const databaseEntry = "bramble.db";
const char *const folders[] = {"publish", "uploads", "media"};

// A file descriptor closed on every path out.
struct Fd {
    // -1 stands for no file; the destructor then has nothing to close.
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor number twice, the second time perhaps after it had
    // been given to another file.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

struct Connection {
    sqlite3 *db = nullptr;
    // sqlite3_close does nothing on null, so a connection that was never opened may go too.
    ~Connection() { sqlite3_close(db); }
};

void open(Connection &c, const fs::path &file, int flags)
{
    // SQLite hands out a connection even when opening fails, except when memory runs out. It is
    // stored in c first, so its message can be read here and the caller's Connection still closes
    // it.
    if (sqlite3_open_v2(file.c_str(), &c.db, flags, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.string() + ": " + (c.db ? sqlite3_errmsg(c.db) : "no memory"));
    // Waits up to ten seconds for a lock held by another connection before reporting busy.
    sqlite3_busy_timeout(c.db, 10000);
}

// The answer of a check pragma: "ok", or the problems it found.
std::string check(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db, pragma, -1, &q, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    std::string out;
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        if (!out.empty())
            out += "; ";
        out += reinterpret_cast<const char *>(sqlite3_column_text(q, 0));
    }
    // The message belongs to the last failed call on the connection, so it is read before the
    // statement is finalized.
    if (rc != SQLITE_DONE)
        out = sqlite3_errmsg(db);
    sqlite3_finalize(q);
    return out;
}

// Copies the live database into `to` in one step: one read transaction, so the copy is the
// database as it stood at the step's start, whatever is committed meanwhile (WAL readers never
// hold writers up, and a copy in several steps would start over at every commit of another process).
void snapshot(const fs::path &database, const fs::path &to)
{
    Connection source, target;
    // Without the CREATE flag a missing database is an error here, not a new empty file that would
    // then be copied.
    open(source, database, SQLITE_OPEN_READWRITE);
    open(target, to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup *b = sqlite3_backup_init(target.db, "main", source.db, "main");
    if (!b)
        throw std::runtime_error(std::string("cannot start the database copy: ") + sqlite3_errmsg(target.db));
    int rc;
    // A step of -1 copies all pages at once. Busy and locked are the two results worth another
    // try: after 200 pauses of 50 ms, ten seconds of sleep in all, the loop gives up and rc still
    // holds the reason.
    for (int tries = 0; (rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED; ++tries) {
        if (tries == 200)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Finishing comes before rc is looked at, so the backup handle is released on failure as well,
    // and before the two connections close.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string("cannot copy the database: ") + sqlite3_errstr(rc));
    if (const auto result = check(target.db, "PRAGMA quick_check"); result != "ok")
        throw std::runtime_error("the copy of the database fails its check: " + result);
}

// Removes the files of a temporary database copy (with its journals) when it goes.
struct TemporaryDatabase {
    fs::path path;
    ~TemporaryDatabase()
    {
        // With an error code a failed removal does not throw out of the destructor; a suffix that
        // has no file is no error.
        std::error_code ec;
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            fs::remove(path.string() + suffix, ec);
    }
};

std::vector<std::string> namesIn(const fs::path &folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that is missing gives the end iterator at once, and so an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only the server's own files: temporary files of an atomic write start with a dot.
        if (Files::isGeneratedFileName(name) && it->is_regular_file(ec))
            names.push_back(name);
    }
    // Directory order is arbitrary; sorting gives the entries of the archive a steady order.
    std::sort(names.begin(), names.end());
    return names;
}

// Creates a new file, lets fill write it through the descriptor, and flushes it to disk before
// returning. O_EXCL makes an existing file an error, so nothing is overwritten; an exception from
// fill still closes the descriptor but leaves the file for the caller to remove.
void writeFile(const fs::path &path, int mode, const std::function<void(int)> &fill)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    Fd guard(fd);
    fill(fd);
    if (::fsync(fd) != 0)
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
}

} // namespace

Backup::Summary Backup::create(const DataFolder &folder, const fs::path &to)
{
    folder.requireDatabase();
    std::error_code ec;
    const fs::path target = fs::absolute(to);
    // Found out now, since the rename at the end would fail on a folder only after all the
    // copying.
    if (fs::is_directory(target, ec))
        throw std::runtime_error(target.string() + " is a folder; --to names the archive file");
    // Both temporary files sit in the target's own folder, so the rename stays within one file
    // system. For "/b/x.tar" they are "/b/.x.tar.", a random part, and ".db" or ".tmp".
    const std::string hidden = target.parent_path() / ("." + target.filename().string() + "." + Files::randomHex(6));

    // Declared before the snapshot is taken, so that a half-written copy is removed too when the
    // snapshot throws.
    TemporaryDatabase copy{hidden + ".db"};
    snapshot(folder.database(), copy.path);

    const fs::path partial = hidden + ".tmp";
    const int out = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        throw std::runtime_error("cannot create " + partial.string() + ": " + std::strerror(errno));
    Summary summary;
    try {
        // The guard lives inside the try block, so the archive is closed before it is renamed or
        // removed.
        Fd guard(out);
        TarWriter tar(out);
        tar.addData(markerName, markerText, std::time(nullptr));
        {
            Fd db(::open(copy.path.c_str(), O_RDONLY | O_CLOEXEC));
            if (db.fd < 0)
                throw std::runtime_error("cannot read the copy of the database: " + std::string(std::strerror(errno)));
            tar.addFile(databaseEntry, db.fd, 0600);
        }
        // These two arrays run in step with folders: index 1 is the uploads, whose entries get
        // mode 0600 while the other two get 0644.
        const fs::path paths[] = {folder.publish(), folder.uploads(), folder.media()};
        std::size_t *counts[] = {&summary.documents, &summary.uploads, &summary.media};
        for (int i = 0; i < 3; ++i)
            for (const auto &name : namesIn(paths[i])) {
                Fd file(::open((paths[i] / name).c_str(), O_RDONLY | O_CLOEXEC));
                if (file.fd < 0 && errno == ENOENT)
                    continue; // removed since it was listed
                if (file.fd < 0)
                    throw std::runtime_error("cannot read " + (paths[i] / name).string() + ": " + std::strerror(errno));
                tar.addFile(std::string(folders[i]) + "/" + name, file.fd, i == 1 ? 0600 : 0644);
                ++*counts[i];
            }
        // The order matters: finish ends the archive, and only then are its size read and its data
        // flushed. The flush comes before the rename so that the final name does not point at data
        // still on its way to the disk.
        tar.finish();
        summary.bytes = tar.bytesWritten();
        if (::fsync(out) != 0)
            throw std::runtime_error("cannot write " + partial.string() + ": " + std::strerror(errno));
    } catch (...) {
        // The result of the removal is ignored, so the caller sees the first error and not one
        // from cleaning up.
        fs::remove(partial, ec);
        throw;
    }
    if (::rename(partial.c_str(), target.c_str()) != 0) {
        // Removing the file may change errno, so the reason for the failed rename is kept first.
        const int err = errno;
        fs::remove(partial, ec);
        throw std::runtime_error("cannot write " + target.string() + ": " + std::strerror(err));
    }
    return summary;
}

Backup::Summary Backup::restore(const fs::path &from, const DataFolder &folder)
{
    std::error_code ec;
    const fs::path &root = folder.root();
    // These refusals stand before the try block on purpose: undo empties the folder, and must not
    // run on one that already held files.
    if (fs::exists(root, ec)) {
        if (!fs::is_directory(root, ec))
            throw std::runtime_error(root.string() + " is not a folder");
        if (!fs::is_empty(root, ec))
            throw std::runtime_error(root.string() + " is not empty: a backup is restored into an empty folder");
    }
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        throw std::runtime_error("cannot open " + from.string() + ": " + std::strerror(errno));

    // Noted before folder.create() makes the folder; undo needs it to choose between removing the
    // whole folder and only its contents.
    const bool created = !fs::exists(root, ec);
    // Leaves the folder as it was (empty or missing) when anything fails.
    auto undo = [&] {
        if (created) {
            fs::remove_all(root, ec);
            return;
        }
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            fs::remove_all(it->path(), ec);
    };

    Summary summary;
    try {
        TarReader tar(in.fd);
        TarReader::Entry entry;
        bool marked = false;
        try {
            marked = tar.next(entry) && entry.name == markerName && tar.readAll(4096) == markerText;
        } catch (const std::runtime_error &) {
            // not even a tar header: the same answer
        }
        if (!marked)
            throw std::runtime_error(from.string() + " is not a bramble-server backup");
        // Nothing is written to the data folder until the marker has been recognised.
        folder.create();
        std::set<std::string> seen;
        while (tar.next(entry)) {
            // In tar both '0' and a zero byte mark a regular file. Links, folders and devices are
            // refused.
            if (entry.type != '0' && entry.type != '\0')
                throw std::runtime_error("the archive holds something other than a file: " + entry.name);
            if (!seen.insert(entry.name).second)
                throw std::runtime_error("the archive holds " + entry.name + " twice");
            fs::path path;
            int mode = 0644;
            std::size_t *count = nullptr;
            if (entry.name == databaseEntry) {
                path = folder.database();
                mode = 0600;
            } else {
                // Only the first slash splits: "publish/a" gives "publish" and "a", while
                // "publish/a/b" leaves "a/b" as the name to be judged. The name is checked before
                // it becomes part of a path.
                const auto slash = entry.name.find('/');
                const std::string where = entry.name.substr(0, slash);
                const std::string name = slash == std::string::npos ? std::string() : entry.name.substr(slash + 1);
                if (!Files::isGeneratedFileName(name))
                    throw std::runtime_error("the archive holds an unexpected entry: " + entry.name);
                if (where == "publish") {
                    path = folder.publish() / name;
                    count = &summary.documents;
                } else if (where == "uploads") {
                    path = folder.uploads() / name;
                    mode = 0600;
                    count = &summary.uploads;
                } else if (where == "media") {
                    path = folder.media() / name;
                    count = &summary.media;
                } else {
                    throw std::runtime_error("the archive holds an unexpected entry: " + entry.name);
                }
            }
            // Streams the data of the current entry into the new file, so this must happen before
            // the next call of tar.next.
            writeFile(path, mode, [&tar](int fd) { tar.copyTo(fd); });
            // Here bytes adds up the contents of the restored files, the database included; tar
            // headers and the marker are not counted.
            summary.bytes += static_cast<std::int64_t>(entry.size);
            if (count)
                ++*count;
        }
        if (!seen.count(databaseEntry))
            throw std::runtime_error("the archive holds no database");
        {
            // The block closes this plain connection before Database opens the same file.
            Connection db;
            open(db, folder.database(), SQLITE_OPEN_READWRITE);
            if (const auto result = check(db.db, "PRAGMA integrity_check"); result != "ok")
                throw std::runtime_error("the database in the archive is damaged: " + result);
        }
        Database opened(folder.database()); // a schema this server can read
    } catch (...) {
        // The files and connections opened in the try block are closed by now, as their owners
        // went when the exception left it.
        undo();
        throw;
    }
    return summary;
}

} // namespace bramble
