#include "DocumentStore.h"

#include "Files.h"
#include "Log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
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
    const std::int64_t modified = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    {
        std::lock_guard lock(cacheMutex_);
        const auto it = cache_.find(name);
        if (it != cache_.end() && it->second.inode == st.st_ino && it->second.modified == modified &&
            it->second.size == st.st_size)
            return it->second.data;
    }
    std::string data;
    if (!Files::read(path, data))
        return std::nullopt;
    // Only the few names of the versions list are ever published; the size check keeps
    // requests for unknown names from filling the cache (they stop at stat() above).
    std::lock_guard lock(cacheMutex_);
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
    if (!fileName.ends_with(".xml") || fileName.size() < 5)
        throw std::runtime_error(fileName + ": a published document's file name ends in \".xml\"");
    const std::string name = fileName.substr(0, fileName.size() - 4);
    if (!Files::isPlainName(name))
        throw std::runtime_error(fileName + ": a document name holds only letters, digits, \"_\" and \"-\"");
    if (name == versionsName)
        throw std::runtime_error("versions.xml is kept by the server; publish the documents it lists instead");
    std::string data;
    if (!Files::read(file, data))
        throw std::runtime_error("cannot read " + file.string());
    std::string why;
    if (!parses(data, &why))
        throw std::runtime_error(file.string() + " is not a well-formed XML document: " + why);

    PublishLock lock(folder_);
    // The app keeps a fetched document only when its root is the shipped copy's. The published
    // copy descends from the shipped one (seeding, then publishes checked here), so a document
    // of another kind (an HTML page, another document's file) is refused before any device
    // sees it.
    std::string current;
    if (Files::read(folder_ / fileName, current)) {
        const std::string expected = rootName(current);
        const std::string got = rootName(data);
        if (!expected.empty() && got != expected)
            throw std::runtime_error(fileName + ": its root element is <" + got + ">, but the published " + fileName +
                                     " has <" + expected + ">; the app would not take it, so it is not published");
    }
    pugi::xml_document versions;
    std::string listText;
    if (Files::read(folder_ / "versions.xml", listText)) {
        const auto result = versions.load_buffer(listText.data(), listText.size());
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
        published.version = readNumber(entry.attribute("timestamp").as_string()) + 1;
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
    // The document first, then the list that announces it.
    Files::writeAtomically(folder_ / fileName, data);
    Files::writeAtomically(folder_ / "versions.xml", serialise(versions));
    return published;
}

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
    std::sort(names.begin(), names.end());

    std::string list;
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
    return static_cast<int>(names.size());
}

} // namespace bramble
