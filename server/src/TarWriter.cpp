/*
 * Produces a tar stream in one forward pass: for each entry a 512-byte header, the data, then
 * zeros up to the next block boundary. addData() and addFile() both go through header(), write()
 * and pad(), and write() is the one place that touches the descriptor and counts bytes. finish()
 * has to come last, after the final entry, because a reader stops at the zero blocks it writes.
 */
#include "TarWriter.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bramble {

namespace {
constexpr std::size_t block = 512;

// Fills the digits from the right, with leading zeros: 0644 in a field of 8 becomes "0000644" and
// a NUL. Higher bits that do not fit are dropped, so the caller keeps the value in range.
void octal(char *field, std::size_t width, std::uint64_t value)
{
    // width - 1 digits and a NUL
    for (std::size_t i = width - 1; i-- > 0;) {
        field[i] = static_cast<char>('0' + (value & 7));
        value >>= 3;
    }
    field[width - 1] = '\0';
}
} // namespace

void TarWriter::write(const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error(std::string("cannot write the archive: ") + std::strerror(errno));
        data += n;
        size -= static_cast<std::size_t>(n);
        written_ += n;
    }
}

void TarWriter::pad(std::uint64_t size)
{
    static const char zeros[block] = {};
    // A size that is already a multiple of 512 gets no padding; 700 gets 324 zeros.
    if (const auto rest = size % block)
        write(zeros, block - rest);
}

void TarWriter::header(const std::string &name, std::uint64_t size, std::int64_t mtime, int mode)
{
    char h[block] = {};
    // A long path goes in two parts: the folder in the prefix field, the name in the name field.
    std::string prefix, last = name;
    if (name.size() > 100) {
        // The split is at the last slash, which is not stored, since a reader puts it back. A path
        // of 120 bytes with that slash at index 19 gives a prefix of 19 bytes and a name of 100,
        // just within the limit.
        const auto slash = name.rfind('/');
        if (slash == std::string::npos || slash > 155 || name.size() - slash - 1 > 100)
            throw std::runtime_error("the name " + name + " is too long for the archive");
        prefix = name.substr(0, slash);
        last = name.substr(slash + 1);
    }
    std::memcpy(h, last.data(), last.size());
    octal(h + 100, 8, static_cast<std::uint64_t>(mode) & 07777);
    octal(h + 108, 8, 0);
    octal(h + 116, 8, 0);
    // Eleven octal digits hold 33 bits, so this is the first size that no longer fits.
    if (size < (std::uint64_t(1) << 33)) {
        octal(h + 124, 12, size);
    } else {
        // GNU base-256: the top bit of the first byte set, the size big-endian in the rest.
        h[124] = static_cast<char>(0x80);
        for (int i = 11; i >= 1; --i, size >>= 8)
            h[124 + i] = static_cast<char>(size & 0xff);
    }
    octal(h + 136, 12, static_cast<std::uint64_t>(mtime < 0 ? 0 : mtime));
    h[156] = '0';
    // Six bytes are copied, so the NUL after "ustar" is included; the version "00" follows without
    // one.
    std::memcpy(h + 257, "ustar", 6);
    std::memcpy(h + 263, "00", 2);
    std::memcpy(h + 265, "root", 4);
    std::memcpy(h + 297, "root", 4);
    std::memcpy(h + 345, prefix.data(), prefix.size());
    // The sum counts its own field as spaces, so this must come after the other fields are filled.
    std::memset(h + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : h)
        sum += c;
    // Six digits and a NUL, then a space in the last byte.
    octal(h + 148, 7, sum);
    h[155] = ' ';
    write(h, block);
}

void TarWriter::addData(const std::string &name, std::string_view data, std::int64_t mtime, int mode)
{
    header(name, data.size(), mtime, mode);
    write(data.data(), data.size());
    pad(data.size());
}

void TarWriter::addFile(const std::string &name, int fileFd, int mode)
{
    struct stat st {};
    if (::fstat(fileFd, &st) != 0)
        throw std::runtime_error("cannot read " + name + ": " + std::strerror(errno));
    // The size goes into the header before any data, so exactly this many bytes must follow. A
    // file that grows meanwhile is copied only up to here, and one that shrinks raises an error.
    const auto size = static_cast<std::uint64_t>(st.st_size);
    header(name, size, st.st_mtime, mode);
    std::vector<char> buffer(1 << 20);
    std::uint64_t left = size;
    while (left > 0) {
        const ssize_t n = ::read(fileFd, buffer.data(), std::min<std::uint64_t>(buffer.size(), left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("cannot read " + name + (n == 0 ? ": it became shorter" : ": " + std::string(std::strerror(errno))));
        write(buffer.data(), static_cast<std::size_t>(n));
        left -= static_cast<std::uint64_t>(n);
    }
    pad(size);
}

void TarWriter::finish()
{
    static const char zeros[2 * block] = {};
    write(zeros, sizeof zeros);
}

} // namespace bramble
