#pragma once
#include <cstdint>
#include <filesystem>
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
    std::filesystem::path folder_;
};

} // namespace bramble
