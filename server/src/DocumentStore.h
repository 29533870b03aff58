#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bramble {

// The publish area: the documents the app fetches ("xml/" + name + ".xml") and the versions list
// "versions.xml" (root `versions`, children `version` with the attributes `xml` and `timestamp`).
// Every write replaces a file atomically, so `publish` may run while `serve` reads the folder.
// Every version published from then on is kept (".versions/" + name + "/" + number + ".xml",
// with a log of when and from which version), so a document can be rolled back.
class DocumentStore {
public:
    explicit DocumentStore(std::filesystem::path folder);

    struct Published {
        std::string name;
        std::int64_t version = 0;
        bool added = false; // a new entry was appended to the versions list
        std::int64_t restored = 0; // for a rollback: the version whose content this is
    };

    // Why a document is not published (the message says it for the admin).
    enum class Problem { BadName, VersionsList, Unreadable, NotXml, WrongRoot, NoEarlierVersion };
    class Refusal : public std::runtime_error {
    public:
        Refusal(Problem p, const std::string &message, std::string gotRoot = {}, std::string wantedRoot = {})
            : std::runtime_error(message), problem(p), got(std::move(gotRoot)), expected(std::move(wantedRoot))
        {
        }
        Problem problem;
        std::string got, expected; // the root elements, for WrongRoot
    };

    // A document of the versions list and its number.
    struct Entry {
        std::string name;
        std::int64_t version = 0;
    };
    // A kept version: when it was published, and the version whose content it carries (itself,
    // unless it came from a rollback).
    struct Kept {
        std::int64_t version = 0;
        std::int64_t time = 0;
        std::int64_t source = 0;
    };

    // The bytes of a published document; none when `name` is not a plain name or not published.
    // Documents are kept in memory while their file (replaced on every publish) stays the same.
    std::optional<std::string> read(const std::string &name) const;
    // Copies a document into the publish area and raises its number in the versions list,
    // appending an entry with number 1 when it is new. Throws std::runtime_error with a message
    // for the admin (bad name, not well-formed XML, unreadable file).
    Published publish(const std::filesystem::path &file);
    // The same for a document's name and content. Throws Refusal (or std::runtime_error when
    // a file cannot be written).
    Published publish(const std::string &name, const std::string &data);
    // The checks of publish() without publishing: throws Refusal.
    void check(const std::string &name, const std::string &data) const;

    // The documents of the versions list, in its order.
    std::vector<Entry> versions() const;
    // The kept versions of a document, newest first (the published one among them).
    std::vector<Kept> history(const std::string &name) const;
    std::optional<std::string> keptVersion(const std::string &name, std::int64_t version) const;
    // The version a rollback returns to: the newest kept one from before the published
    // content first appeared (so repeated rollbacks walk back); none when nothing earlier is kept.
    std::optional<Kept> rollbackTarget(const std::string &name) const;
    // Publishes the target's content again under a new, higher number, so devices fetch it.
    // Throws Refusal (NoEarlierVersion) when there is none.
    Published rollback(const std::string &name);
    // Fills an empty publish area from a folder of shipped documents: every well-formed *.xml
    // with a plain name, and the folder's versions.xml (or, without one, a list of the documents
    // at number 1). A missing or empty folder leaves an empty versions list. Returns the number
    // of documents seeded.
    int seed(const std::filesystem::path &seedFolder);
    bool hasVersionsList() const;

private:
    std::filesystem::path keptFolder(const std::string &name) const;
    std::vector<Kept> keptLog(const std::string &name) const;
    std::int64_t publishedNumber(const std::string &name) const;
    // With the publish lock held: keeps the published copy (from before history was kept).
    void keepPublished(const std::string &name);
    Published write(const std::string &name, const std::string &data, std::int64_t source);

    struct Cached {
        std::uint64_t inode = 0;
        std::int64_t modified = 0; // ns
        std::int64_t size = -1;
        std::string data;
    };
    std::filesystem::path folder_;
    mutable std::mutex cacheMutex_;
    mutable std::map<std::string, Cached> cache_;
};

} // namespace bramble
