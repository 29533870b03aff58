#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace bramble {

class DataFolder;

// One archive (tar) of a data folder: a consistent copy of the database taken with SQLite's
// online backup, safe while `serve` writes to it, then the published documents, the uploads and
// the media. The database is copied first, so every file its rows name is in the archive.
class Backup {
public:
    struct Summary {
        std::size_t documents = 0;
        std::size_t uploads = 0;
        std::size_t media = 0;
        std::int64_t bytes = 0; // of the archive
    };

    // Writes the archive `to` (mode 0600: it holds personal data), replacing it atomically.
    static Summary create(const DataFolder &folder, const std::filesystem::path &to);
    // Unpacks the archive `from` into `folder`, which must be empty or missing, and checks the
    // restored database (integrity_check). On any failure the folder is left empty again.
    static Summary restore(const std::filesystem::path &from, const DataFolder &folder);

    // The first entry of every archive names its format.
    static constexpr const char *markerName = "bramble-backup";
    static constexpr const char *markerText = "bramble-server backup 1\n";
};

} // namespace bramble
