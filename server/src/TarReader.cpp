/*
 * Walks a tar stream strictly forward with read() alone, so the descriptor need not be seekable.
 * The caller loops on next() and may take the entry's data with copyTo() or readAll(). left_ and
 * padding_ carry the position between these calls: whatever of the entry is still unread, padding
 * included, is skipped when next() is called again.
 */
#include "TarReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace bramble {

namespace {
constexpr std::size_t block = 512;

// Decodes a numeric header field: octal digits with optional leading spaces, ended by NUL or
// space, or binary when the top bit of the first byte is set. "0000644" followed by NUL gives 420.
std::uint64_t number(const char *field, std::size_t width)
{
    const auto *u = reinterpret_cast<const unsigned char *>(field);
    if (u[0] & 0x80) { // GNU base-256
        std::uint64_t v = 0;
        for (std::size_t i = 1; i < width; ++i) {
            // Another shift by 8 would push the top byte out of 64 bits.
            if (v >> 56)
                throw std::runtime_error("an entry of the archive is too large");
            v = (v << 8) | u[i];
        }
        return v;
    }
    std::uint64_t v = 0;
    std::size_t i = 0;
    while (i < width && field[i] == ' ')
        ++i;
    for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i)
        v = (v << 3) | static_cast<std::uint64_t>(field[i] - '0');
    for (; i < width; ++i)
        if (field[i] != '\0' && field[i] != ' ')
            throw std::runtime_error("the archive has a malformed header");
    return v;
}

// A name that fills its field has no NUL, so the length is bounded by the width.
std::string text(const char *field, std::size_t width) { return std::string(field, strnlen(field, width)); }
} // namespace

void TarReader::readExactly(char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error(std::string("cannot read the archive: ") + std::strerror(errno));
        // Zero bytes means end of file, while the caller still expects data.
        if (n == 0)
            throw std::runtime_error("the archive is cut short");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void TarReader::finishEntry()
{
    std::vector<char> sink(64 * 1024);
    std::uint64_t skip = left_ + padding_;
    while (skip > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(skip, sink.size()));
        readExactly(sink.data(), n);
        skip -= n;
    }
    left_ = padding_ = 0;
}

bool TarReader::next(Entry &entry)
{
    finishEntry();
    char h[block];
    readExactly(h, block);
    // A block of zeros cannot be a header; two of them in a row mark the end.
    if (std::all_of(h, h + block, [](char c) { return c == '\0'; })) {
        readExactly(h, block); // the second end-of-archive block
        if (!std::all_of(h, h + block, [](char c) { return c == '\0'; }))
            throw std::runtime_error("the archive has a malformed end");
        return false;
    }
    const std::uint64_t stored = number(h + 148, 8);
    // The checksum is defined over the header with its own field read as eight spaces, so the
    // stored value is taken out first.
    std::memset(h + 148, ' ', 8);
    std::uint64_t sum = 0;
    for (unsigned char c : h)
        sum += c;
    if (sum != stored)
        throw std::runtime_error("the archive has a damaged header");
    const std::string prefix = std::memcmp(h + 257, "ustar", 5) == 0 ? text(h + 345, 155) : std::string();
    const std::string name = text(h, 100);
    entry.name = prefix.empty() ? name : prefix + "/" + name;
    entry.type = h[156];
    entry.size = number(h + 124, 12);
    left_ = entry.size;
    // Data is filled up to a whole block: size 700 gives 324, and size 1024 gives 0 thanks to the
    // outer modulo.
    padding_ = (block - entry.size % block) % block;
    return true;
}

// Leaves padding_ untouched; the next call of next() skips it.
void TarReader::copyTo(int outFd)
{
    std::vector<char> buffer(1 << 20);
    while (left_ > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, buffer.size()));
        readExactly(buffer.data(), n);
        left_ -= n;
        const char *p = buffer.data();
        std::size_t rest = n;
        // write() may take only part of the buffer, so the rest is offered again.
        while (rest > 0) {
            const ssize_t w = ::write(outFd, p, rest);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                throw std::runtime_error(std::string("cannot write a restored file: ") + std::strerror(errno));
            p += w;
            rest -= static_cast<std::size_t>(w);
        }
    }
}

std::string TarReader::readAll(std::size_t maxSize)
{
    // Checked before the string is allocated, so the size in a header cannot force a huge
    // allocation.
    if (left_ > maxSize)
        throw std::runtime_error("an entry of the archive is longer than expected");
    std::string out(static_cast<std::size_t>(left_), '\0');
    readExactly(out.data(), out.size());
    left_ = 0;
    return out;
}

} // namespace bramble
