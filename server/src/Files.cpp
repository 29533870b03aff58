/*
 * Reads files whole, replaces them through a temporary file and a rename, draws random hex and
 * checks or splits file names. No state is kept between calls: copyAtomically() joins read() and
 * writeAtomically(), which takes the random part of its temporary name from randomHex(). Failed
 * writes and failed random draws throw std::runtime_error, while read() reports failure with
 * false.
 */
#include "Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/random.h>
#include <unistd.h>

namespace bramble {

namespace fs = std::filesystem;

bool Files::read(const fs::path &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::error_code ec;
    // On Linux a folder opens for reading without an error, so a successful open does not prove
    // there is a file. Both early returns leave `out` untouched.
    if (!fs::is_regular_file(path, ec))
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void Files::writeAtomically(const fs::path &path, std::string_view data)
{
    // rename() cannot cross filesystems, so the temporary sits beside its target: "a/b.xml" is
    // written as "a/.b.xml.", 12 hex digits and ".tmp".
    const fs::path tmp = path.parent_path() / ("." + path.filename().string() + "." + randomHex(6) + ".tmp");
    // O_EXCL makes a name clash fail here instead of writing into a file that another writer has
    // open.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + tmp.string() + ": " + std::strerror(errno));
    const char *p = data.data();
    std::size_t left = data.size();
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped; empty
    // data skips it and gives an empty file.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // errno is saved first because close() and unlink() may overwrite it.
            const int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            throw std::runtime_error("cannot write " + tmp.string() + ": " + std::strerror(err));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw std::runtime_error("cannot write " + tmp.string() + ": " + std::strerror(err));
    }
    // The rename comes last, after the flush, so a failure before this point leaves the target as
    // it was.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw std::runtime_error("cannot replace " + path.string() + ": " + std::strerror(err));
    }
}

void Files::copyAtomically(const fs::path &from, const fs::path &to)
{
    std::string data;
    // An unreadable source throws before the target is touched. The whole content is held in
    // memory between the two steps.
    if (!read(from, data))
        throw std::runtime_error("cannot read " + from.string());
    writeAtomically(to, data);
}

std::string Files::randomHex(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        // getrandom() can be interrupted or return fewer bytes than asked, hence the loop with an
        // offset.
        const ssize_t n = ::getrandom(raw.data() + got, bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("no random bytes from the kernel");
        }
        got += static_cast<std::size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes * 2);
    // The unsigned type keeps the index in 0 to 15: byte 0xAF gives "a" and then "f", while a
    // signed char would be negative there.
    for (unsigned char c : raw) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

namespace {
bool isPlainChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
} // namespace

bool Files::isPlainName(std::string_view name)
{
    if (name.empty() || name.size() > 100)
        return false;
    for (char c : name)
        if (!isPlainChar(c))
            return false;
    return true;
}

bool Files::isGeneratedFileName(std::string_view name)
{
    const auto dot = name.find('.');
    // Exactly one dot may occur: "photo.jpg" passes, "a.b.jpg" fails here, and ".jpg" fails below
    // because its plain name is empty.
    if (dot == std::string_view::npos || name.find('.', dot + 1) != std::string_view::npos)
        return false;
    const auto ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 5)
        return false;
    for (char c : ext)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return isPlainName(name.substr(0, dot));
}

std::string Files::extensionOf(std::string_view name)
{
    // The folder part goes first, so that the dot in "a.b/c" is not taken for the start of an
    // extension.
    const auto slash = name.find_last_of('/');
    if (slash != std::string_view::npos)
        name = name.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    // A leading dot marks a hidden file, not an extension: ".profile" gives "", and "Pic.JPG"
    // gives "jpg".
    if (dot == std::string_view::npos || dot == 0)
        return {};
    std::string ext(name.substr(dot + 1));
    for (char &c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

} // namespace bramble
