#pragma once
#include <cstdint>
#include <string>

namespace bramble {

// Reads the tar archives TarWriter writes (ustar, GNU binary sizes) from a file descriptor the
// caller owns. Throws std::runtime_error on anything that is not a whole, well-formed archive:
// a bad header checksum, an archive cut short, no end-of-archive blocks.
class TarReader {
public:
    explicit TarReader(int fd) : fd_(fd) {}

    struct Entry {
        std::string name; // as stored: prefix "/" name
        char type = '0';  // '0' (or NUL) for a regular file
        std::uint64_t size = 0;
    };
    // The next entry's header; false at the end of the archive. Skips the rest of the previous
    // entry's data when it was not read.
    bool next(Entry &entry);
    // The current entry's data, to a file descriptor.
    void copyTo(int outFd);
    // The current entry's data as a string; throws when it is longer than maxSize.
    std::string readAll(std::size_t maxSize);

private:
    void readExactly(char *data, std::size_t size);
    void finishEntry();

    int fd_;
    std::uint64_t left_ = 0;    // data bytes of the current entry not read yet
    std::uint64_t padding_ = 0; // and its padding
};

} // namespace bramble
