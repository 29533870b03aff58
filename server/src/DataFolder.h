#pragma once
#include <filesystem>

namespace bramble {

// The layout of a data folder:
//   bramble.db   the database (WAL: bramble.db-wal and bramble.db-shm beside it; owner only)
//   publish/     the published documents and versions.xml
//   uploads/     pictures received by php/upload.php, under names the server generated (owner only)
//   media/       video thumbnails and media files, under names the server generated
class DataFolder {
public:
    explicit DataFolder(std::filesystem::path root);
    // Creates the folders that are missing. Throws std::runtime_error with a clear message.
    void create() const;
    // Throws std::runtime_error when the folder holds no database yet (for what only reads it).
    void requireDatabase() const;
    // Takes the folder for one `serve` process; false when another process serves it already.
    // The lock lasts until the process ends.
    bool lockForServing() const;

    const std::filesystem::path &root() const { return root_; }
    std::filesystem::path database() const { return root_ / "bramble.db"; }
    std::filesystem::path publish() const { return root_ / "publish"; }
    std::filesystem::path uploads() const { return root_ / "uploads"; }
    std::filesystem::path media() const { return root_ / "media"; }

private:
    std::filesystem::path root_;
};

} // namespace bramble
