#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace bramble {

// Writes a POSIX tar archive (ustar; sizes past 8 GiB in the GNU binary form), readable by
// tar(1), to a file descriptor the caller owns. Regular files only.
class TarWriter {
public:
    explicit TarWriter(int fd) : fd_(fd) {}

    void addData(const std::string &name, std::string_view data, std::int64_t mtime, int mode = 0644);
    // Copies the open file `fileFd` (its whole content as fstat sees it now) under `name`.
    void addFile(const std::string &name, int fileFd, int mode = 0644);
    // The end-of-archive blocks.
    void finish();

    std::int64_t bytesWritten() const { return written_; }

private:
    void header(const std::string &name, std::uint64_t size, std::int64_t mtime, int mode);
    void write(const char *data, std::size_t size);
    void pad(std::uint64_t size);

    int fd_;
    std::int64_t written_ = 0;
};

} // namespace bramble
