/*
 * Keeps a folder of XML documents and the numbered list of them, and seeds, serves, publishes and
 * rolls them back. publish() checks a document, takes the lock file, checks again and hands over
 * to write(), which saves the replaced and the new version under .versions, then the live file,
 * then versions.xml. rollback() takes the same lock and sends an older version's bytes through
 * write() under a new number. read() works without that lock and relies on files being replaced
 * whole; a mutex guards its in-memory cache.
 */
#include "DocumentStore.h"

#include "Files.h"
#include "Log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bramble {

namespace fs = std::filesystem;

namespace {

constexpr const char *versionsName = "versions";

// Holds an exclusive lock on the publish area while the versions list is read and rewritten, so
// two admins publishing at once cannot lose a number.
class PublishLock {
public:
    // flock() waits here until the other holder lets go. Each PublishLock opens the file itself,
    // so the lock also keeps threads of one process apart, and taking a second one while holding
    // the first would wait forever. Code that holds it, such as rollback(), must therefore call
    // write() and not publish().
    explicit PublishLock(const fs::path &folder)
    {
        const auto path = folder / ".publish.lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0)
            throw std::runtime_error("cannot lock " + path.string() + ": " + std::strerror(errno));
    }
    ~PublishLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PublishLock(const PublishLock &) = delete;
    PublishLock &operator=(const PublishLock &) = delete;

private:
    int fd_ = -1;
};

std::string serialise(const pugi::xml_document &doc)
{
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

// Returns the number only when the whole text is one: "12" gives 12, while "12a", an empty text
// and a value too large for 64 bits give 0. For versions, 0 means none, since numbering starts at
// 1. The text must not be null.
std::int64_t readNumber(const char *text)
{
    std::int64_t value = 0;
    const char *end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return (ec == std::errc() && ptr == end) ? value : 0;
}

// The name of a document's root element; empty when it does not parse.
std::string rootName(const std::string &data)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(data.data(), data.size()))
        return {};
    return doc.document_element().name();
}

bool parses(const std::string &data, std::string *why = nullptr)
{
    pugi::xml_document doc;
    const auto result = doc.load_buffer(data.data(), data.size());
    if (!result && why)
        *why = std::string(result.description()) + " at byte " + std::to_string(result.offset);
    return bool(result) && doc.document_element();
}

} // namespace

DocumentStore::DocumentStore(fs::path folder) : folder_(std::move(folder)) {}

std::optional<std::string> DocumentStore::read(const std::string &name) const
{
    if (!Files::isPlainName(name))
        return std::nullopt;
    const fs::path path = folder_ / (name + ".xml");
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // This stamp is taken before the file is read. If the file is replaced in between, the new
    // bytes are cached under the old stamp, and the next call sees the mismatch and loads them
    // again.
    const std::int64_t modified = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    {
        std::lock_guard lock(cacheMutex_);
        const auto it = cache_.find(name);
        if (it != cache_.end() && it->second.inode == st.st_ino && it->second.modified == modified &&
            it->second.size == st.st_size)
            return it->second.data;
    }
    // The mutex is not held during the disk read, so a slow file does not stall other readers. Two
    // threads may load the same document and each store it.
    std::string data;
    if (!Files::read(path, data))
        return std::nullopt;
    // Only the few names of the versions list are ever published; the size check keeps
    // requests for unknown names from filling the cache (they stop at stat() above).
    std::lock_guard lock(cacheMutex_);
    // Once 256 names are held, a name already there is still refreshed, and a new one is read from
    // disk on each call.
    if (cache_.size() < 256 || cache_.count(name))
        cache_[name] = Cached{static_cast<std::uint64_t>(st.st_ino), modified, st.st_size, data};
    return data;
}

bool DocumentStore::hasVersionsList() const
{
    std::error_code ec;
    return fs::is_regular_file(folder_ / "versions.xml", ec);
}

DocumentStore::Published DocumentStore::publish(const fs::path &file)
{
    const std::string fileName = file.filename().string();
    // The length test asks for at least one character before the extension, as ".xml" alone has 4.
    if (!fileName.ends_with(".xml") || fileName.size() < 5)
        throw Refusal(Problem::BadName, fileName + ": a published document's file name ends in \".xml\"");
    const std::string name = fileName.substr(0, fileName.size() - 4);
    std::string data;
    // A bad name or "versions" skips the read and leaves data empty, so that check() refuses it
    // for its name and not as unreadable.
    if (Files::isPlainName(name) && name != versionsName && !Files::read(file, data))
        throw Refusal(Problem::Unreadable, "cannot read " + file.string());
    try {
        return publish(name, data);
    } catch (const Refusal &r) {
        // The admin's messages name the file as it was given.
        if (r.problem == Problem::NotXml)
            throw Refusal(r.problem, file.string() + " is not a well-formed XML document: " +
                                         std::string(r.what()).substr(std::string(r.what()).find(": ") + 2));
        throw;
    }
}

void DocumentStore::check(const std::string &name, const std::string &data) const
{
    const std::string fileName = name + ".xml";
    // Comes first, since the name becomes part of a path below.
    if (!Files::isPlainName(name))
        throw Refusal(Problem::BadName, fileName + ": a document name holds only letters, digits, \"_\" and \"-\"");
    if (name == versionsName)
        throw Refusal(Problem::VersionsList, "versions.xml is kept by the server; publish the documents it lists instead");
    std::string why;
    if (!parses(data, &why))
        throw Refusal(Problem::NotXml, fileName + " is not a well-formed XML document: " + why);
    // The app keeps a fetched document only when its root is the shipped copy's. The published
    // copy descends from the shipped one (seeding, then publishes checked here), so a document
    // of another kind (an HTML page, another document's file) is refused before any device
    // sees it.
    std::string current;
    // A new document has no published copy to compare with, so any root element passes.
    if (Files::read(folder_ / fileName, current)) {
        const std::string expected = rootName(current);
        const std::string got = rootName(data);
        // An empty expected means that the published copy does not parse; the new document then
        // passes, so a broken file can be replaced.
        if (!expected.empty() && got != expected)
            throw Refusal(Problem::WrongRoot,
                          fileName + ": its root element is <" + got + ">, but the published " + fileName + " has <" +
                              expected + ">; the app would not take it, so it is not published",
                          got, expected);
    }
}

DocumentStore::Published DocumentStore::publish(const std::string &name, const std::string &data)
{
    // Refuses bad input before waiting for the lock.
    check(name, data);
    PublishLock lock(folder_);
    check(name, data); // the published copy may have changed while we waited
    return write(name, data, 0);
}

fs::path DocumentStore::keptFolder(const std::string &name) const { return folder_ / ".versions" / name; }

// Reads one line per kept version: number, time and source, split by tabs. A line with cells 4,
// 1700000000 and 2 says that version 4 carries the content of version 2. Lines with a missing cell
// or no positive number are skipped, and a missing log gives an empty list.
std::vector<DocumentStore::Kept> DocumentStore::keptLog(const std::string &name) const
{
    std::vector<Kept> out;
    std::string log;
    if (!Files::read(keptFolder(name) / "log", log))
        return out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        std::string version, time, source;
        if (!std::getline(cells, version, '\t') || !std::getline(cells, time, '\t') || !std::getline(cells, source))
            continue;
        const Kept k{readNumber(version.c_str()), readNumber(time.c_str()), readNumber(source.c_str())};
        if (k.version > 0)
            out.push_back(k);
    }
    return out;
}

// Reads the list from disk on each call. 0 means that the document is not listed or its number is
// unreadable.
std::int64_t DocumentStore::publishedNumber(const std::string &name) const
{
    for (const auto &e : versions())
        if (e.name == name)
            return e.version;
    return 0;
}

// A missing or malformed list gives an empty result here, while write() throws on a malformed one.
std::vector<DocumentStore::Entry> DocumentStore::versions() const
{
    std::vector<Entry> out;
    std::string text;
    pugi::xml_document doc;
    if (!Files::read(folder_ / "versions.xml", text) || !doc.load_buffer(text.data(), text.size()))
        return out;
    for (auto v : doc.child(versionsName).children("version"))
        out.push_back({v.attribute("xml").as_string(), readNumber(v.attribute("timestamp").as_string())});
    return out;
}

std::vector<DocumentStore::Kept> DocumentStore::history(const std::string &name) const
{
    if (!Files::isPlainName(name))
        return {};
    auto kept = keptLog(name);
    const std::int64_t published = publishedNumber(name);
    // A document published before its history was kept has no log line. It is added with its
    // file's modification time and itself as source, so the published version still shows.
    const bool logged = std::any_of(kept.begin(), kept.end(), [&](const Kept &k) { return k.version == published; });
    struct stat st {};
    if (!logged && published > 0 && ::stat((folder_ / (name + ".xml")).c_str(), &st) == 0)
        kept.push_back({published, static_cast<std::int64_t>(st.st_mtim.tv_sec), published});
    std::sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.version > b.version; });
    // A number logged twice (a list mended by hand) shows once.
    kept.erase(std::unique(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.version == b.version; }),
               kept.end());
    return kept;
}

std::optional<std::string> DocumentStore::keptVersion(const std::string &name, std::int64_t version) const
{
    // Refusing 0 matters below: publishedNumber() gives 0 for an unlisted document, which would
    // otherwise match.
    if (!Files::isPlainName(name) || version <= 0)
        return std::nullopt;
    std::string data;
    if (Files::read(keptFolder(name) / (std::to_string(version) + ".xml"), data))
        return data;
    if (version == publishedNumber(name))
        return read(name);
    return std::nullopt;
}

std::optional<DocumentStore::Kept> DocumentStore::rollbackTarget(const std::string &name) const
{
    const auto kept = history(name);
    if (kept.empty())
        return std::nullopt;
    const std::int64_t published = publishedNumber(name);
    // Starts from where the published content first appeared, not from its number. With 1, 2 and 3
    // published, the first rollback picks 2 and makes version 4 with source 2; the next looks
    // below 2, picks 1 and makes version 5 with source 1; a third finds nothing.
    std::int64_t source = published;
    for (const auto &k : kept)
        if (k.version == published)
            source = k.source;
    // A version whose file can no longer be read is passed over for the next older one.
    for (const auto &k : kept) // newest first
        if (k.version < source && keptVersion(name, k.version))
            return k;
    return std::nullopt;
}

DocumentStore::Published DocumentStore::rollback(const std::string &name)
{
    // Taken before the target is chosen, so that no other publish can change the published number
    // in between.
    PublishLock lock(folder_);
    const auto target = rollbackTarget(name);
    if (!target)
        throw Refusal(Problem::NoEarlierVersion, name + ".xml has no earlier version kept");
    const auto data = keptVersion(name, target->version);
    if (!data)
        throw Refusal(Problem::NoEarlierVersion, name + ".xml has no earlier version kept");
    // Hands on the target's source, not its number: if the target was itself a rollback to 2, the
    // new version also counts as 2, and the next rollback looks below 2.
    Published p = write(name, *data, target->source);
    p.restored = target->version;
    return p;
}

// Must run while the live file and the list on disk still belong to the old version, as it takes
// the content from one and the number from the other. It does nothing for an unlisted document or
// one already kept.
void DocumentStore::keepPublished(const std::string &name)
{
    const std::int64_t published = publishedNumber(name);
    const fs::path live = folder_ / (name + ".xml");
    const fs::path copy = keptFolder(name) / (std::to_string(published) + ".xml");
    std::error_code ec;
    if (published <= 0 || fs::exists(copy, ec) || !fs::is_regular_file(live, ec))
        return;
    fs::create_directories(keptFolder(name), ec);
    struct stat st {};
    const std::int64_t when = ::stat(live.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtim.tv_sec) : 0;
    Files::copyAtomically(live, copy);
    std::string log;
    Files::read(keptFolder(name) / "log", log);
    log += std::to_string(published) + "\t" + std::to_string(when) + "\t" + std::to_string(published) + "\n";
    Files::writeAtomically(keptFolder(name) / "log", log);
}

// The caller holds the lock and has made sure of the name. A source of 0 means that the content is
// new and the version is its own source.
DocumentStore::Published DocumentStore::write(const std::string &name, const std::string &data, std::int64_t source)
{
    const std::string fileName = name + ".xml";
    pugi::xml_document versions;
    std::string listText;
    if (Files::read(folder_ / "versions.xml", listText)) {
        const auto result = versions.load_buffer(listText.data(), listText.size());
        // Stops before anything is written, so that a damaged list is not replaced by a new one
        // that has lost the other documents' numbers.
        if (!result)
            throw std::runtime_error("the published versions.xml is not well-formed (" +
                                     std::string(result.description()) + "); mend it by hand first");
    }
    pugi::xml_node root = versions.child(versionsName);
    if (!root) {
        versions.reset();
        auto decl = versions.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        root = versions.append_child(versionsName);
    }
    Published published;
    published.name = name;
    pugi::xml_node entry = root.find_child_by_attribute("version", "xml", name.c_str());
    if (entry) {
        // "7" becomes 8; a missing or unreadable number counts as 0 and becomes 1.
        published.version = readNumber(entry.attribute("timestamp").as_string()) + 1;
        // pugixml ignores set_value() on a missing attribute, so it has to be added first.
        if (!entry.attribute("timestamp"))
            entry.append_attribute("timestamp");
        entry.attribute("timestamp").set_value(std::to_string(published.version).c_str());
    } else {
        entry = root.append_child("version");
        entry.append_attribute("xml") = name.c_str();
        entry.append_attribute("timestamp") = "1";
        published.version = 1;
        published.added = true;
    }
    // The version that is replaced, then the new one, are kept; then the document, then the
    // list that announces it.
    keepPublished(name);
    std::error_code ec;
    fs::create_directories(keptFolder(name), ec);
    Files::writeAtomically(keptFolder(name) / (std::to_string(published.version) + ".xml"), data);
    std::string log;
    Files::read(keptFolder(name) / "log", log);
    // A rollback to version 2 that makes version 4 logs 4 with source 2; a plain publish of
    // version 5 logs 5 with source 5.
    log += std::to_string(published.version) + "\t" + std::to_string(std::time(nullptr)) + "\t" +
           std::to_string(source > 0 ? source : published.version) + "\n";
    Files::writeAtomically(keptFolder(name) / "log", log);
    Files::writeAtomically(folder_ / fileName, data);
    // If the process stops before this write, the old number stays listed and the next publish
    // works out the same new number again. The log can then name it twice, and history() shows it
    // once.
    Files::writeAtomically(folder_ / "versions.xml", serialise(versions));
    return published;
}

// Overwrites documents of the same name and the list without looking at what is there, and makes
// no comparison of root elements, so it belongs before the first publish.
int DocumentStore::seed(const fs::path &seedFolder)
{
    PublishLock lock(folder_);
    std::vector<std::string> names;
    std::error_code ec;
    if (!seedFolder.empty() && fs::is_directory(seedFolder, ec)) {
        for (const auto &entry : fs::directory_iterator(seedFolder, ec)) {
            const std::string fileName = entry.path().filename().string();
            if (!entry.is_regular_file(ec) || !fileName.ends_with(".xml") || fileName.size() < 5)
                continue;
            const std::string name = fileName.substr(0, fileName.size() - 4);
            if (!Files::isPlainName(name))
                continue;
            std::string data;
            std::string why;
            // One bad file is logged and left out, and the others are still seeded.
            if (!Files::read(entry.path(), data) || !parses(data, &why)) {
                Log::line("DocumentStore", "seed: skipping " + fileName + " (not well-formed XML)");
                continue;
            }
            if (name == versionsName)
                continue; // handled below
            Files::writeAtomically(folder_ / fileName, data);
            names.push_back(name);
        }
    } else {
        Log::line("DocumentStore", "seed folder " + seedFolder.string() + " is missing: no documents seeded");
    }
    // A directory is listed in no fixed order; sorting gives the generated list the same order
    // each time.
    std::sort(names.begin(), names.end());

    std::string list;
    // A well-formed shipped list is copied as it is, so its numbers carry on from there: a
    // document shipped at 12 is next published as 13.
    if (Files::read(seedFolder / "versions.xml", list) && parses(list)) {
        Files::writeAtomically(folder_ / "versions.xml", list);
    } else {
        pugi::xml_document versions;
        auto decl = versions.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        auto root = versions.append_child(versionsName);
        for (const auto &name : names) {
            auto entry = root.append_child("version");
            entry.append_attribute("xml") = name.c_str();
            entry.append_attribute("timestamp") = "1";
        }
        Files::writeAtomically(folder_ / "versions.xml", serialise(versions));
    }
    // Counts the documents written; versions.xml is not among them.
    return static_cast<int>(names.size());
}

} // namespace bramble
