#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace bramble {

// The publish area: the documents the app fetches ("xml/" + name + ".xml") and the versions list
// "versions.xml" (root `versions`, children `version` with the attributes `xml` and `timestamp`).
// Every write replaces a file atomically, so `publish` may run while `serve` reads the folder.
class DocumentStore {
public:
    explicit DocumentStore(std::filesystem::path folder);

    struct Published {
        std::string name;
        std::int64_t version = 0;
        bool added = false; // a new entry was appended to the versions list
    };

    // The bytes of a published document; none when `name` is not a plain name or not published.
    // Documents are kept in memory while their file (replaced on every publish) stays the same.
    std::optional<std::string> read(const std::string &name) const;
    // Copies a document into the publish area and raises its number in the versions list,
    // appending an entry with number 1 when it is new. Throws std::runtime_error with a message
    // for the admin (bad name, not well-formed XML, unreadable file).
    Published publish(const std::filesystem::path &file);
    // Fills an empty publish area from a folder of shipped documents: every well-formed *.xml
    // with a plain name, and the folder's versions.xml (or, without one, a list of the documents
    // at number 1). A missing or empty folder leaves an empty versions list. Returns the number
    // of documents seeded.
    int seed(const std::filesystem::path &seedFolder);
    bool hasVersionsList() const;

private:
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
