#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

// The server's static folder (the player page and whatever else is put there).
class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path folder);
    // The file for a request path below the base ("vimeo/html5holder.html"): every segment must be
    // letters, digits, "_", "-" and "." not at its start, so nothing outside the folder is reached.
    std::optional<std::filesystem::path> resolve(std::string_view relative) const;
    static std::string mediaTypeOf(std::string_view fileName);

private:
    std::filesystem::path folder_;
};

} // namespace bramble
