#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Database;

// Pictures received by php/upload.php. Stored under names the server generates
// ("photo_YYYYMMDD_<random>.jpg"); a client's file name is never used.
class UploadStore {
public:
    // Files of this many bytes or more are refused.
    static constexpr std::size_t maxSize = 2048000;

    UploadStore(Database &db, std::filesystem::path folder);

    enum class Refusal { None, Empty, TooBig, NotJpeg };
    static Refusal check(std::string_view data);
    // Stores an accepted picture (check() must have said None) and returns its new name.
    std::string store(std::string_view data);
    // True when `name` is the name of an earlier upload whose file is there.
    bool exists(std::string_view name);
    std::filesystem::path pathOf(std::string_view name) const;

    struct Info {
        std::string name;
        std::int64_t size = 0;
        std::int64_t created = 0;
    };
    std::vector<Info> list();

private:
    Database &db_;
    std::filesystem::path folder_;
};

} // namespace bramble
