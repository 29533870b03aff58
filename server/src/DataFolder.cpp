#include "DataFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace bramble {

namespace fs = std::filesystem;

DataFolder::DataFolder(fs::path root) : root_(std::move(root)) {}

void DataFolder::create() const
{
    std::error_code ec;
    if (fs::exists(root_, ec) && !fs::is_directory(root_, ec))
        throw std::runtime_error("data folder " + root_.string() + " is not a folder");
    for (const auto &dir : {root_, publish(), uploads(), media()}) {
        fs::create_directories(dir, ec);
        if (ec)
            throw std::runtime_error("cannot create " + dir.string() + ": " + ec.message());
    }
    // Received pictures are personal data: the server's user only, while publish/ and media/
    // stay readable for a web server in front.
    fs::permissions(uploads(), fs::perms::owner_all, fs::perm_options::replace, ec);
}

void DataFolder::requireDatabase() const
{
    std::error_code ec;
    if (!fs::is_regular_file(database(), ec))
        throw std::runtime_error("no database in " + root_.string() + " (is --data the folder that `serve` uses?)");
}

bool DataFolder::lockForServing() const
{
    const auto path = root_ / "serve.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true; // fd stays open: the lock is held until the process ends
}

} // namespace bramble
