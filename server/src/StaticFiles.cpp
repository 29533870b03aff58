/*
 * Turns the path part of a request into a regular file below one folder, and a file name into the
 * media type to send with it. resolve() takes the path apart at its slashes, checks one segment at
 * a time and joins it to the folder only once it has passed, so a malformed path is turned down
 * before the file system is asked about it.
 */
#include "StaticFiles.h"

#include "Files.h"

#include <map>

namespace bramble {

StaticFiles::StaticFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<std::filesystem::path> StaticFiles::resolve(std::string_view relative) const
{
    if (relative.empty() || relative.size() > 300 || folder_.empty())
        return std::nullopt;
    std::filesystem::path path = folder_;
    std::size_t pos = 0;
    // "a/b.js" gives the segments "a" and "b.js". The test is <= so that a trailing slash yields
    // one more, empty segment, which is then refused.
    while (pos <= relative.size()) {
        auto slash = relative.find('/', pos);
        if (slash == std::string_view::npos)
            slash = relative.size();
        const auto segment = relative.substr(pos, slash - pos);
        if (segment.empty() || segment.front() == '.')
            return std::nullopt;
        for (char c : segment)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.'))
                return std::nullopt;
        path /= std::string(segment);
        pos = slash + 1;
    }
    // With an error_code a missing or unreadable path comes back as false instead of an exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    return path;
}

std::string StaticFiles::mediaTypeOf(std::string_view fileName)
{
    static const std::map<std::string, std::string> types = {
        {"html", "text/html; charset=utf-8"}, {"htm", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"}, {"css", "text/css; charset=utf-8"},
        {"json", "application/json"}, {"xml", "text/xml; charset=utf-8"}, {"txt", "text/plain; charset=utf-8"},
        {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"gif", "image/gif"},
        {"svg", "image/svg+xml"}, {"ico", "image/x-icon"}, {"webp", "image/webp"},
        {"mp4", "video/mp4"}, {"m4v", "video/mp4"}, {"webm", "video/webm"}, {"ogv", "video/ogg"},
        {"m3u8", "application/vnd.apple.mpegurl"}, {"ts", "video/mp2t"},
        {"mp3", "audio/mpeg"}, {"wav", "audio/wav"}, {"woff", "font/woff"}, {"woff2", "font/woff2"},
    };
    // The keys are lower case without a dot, so only an extension in that form matches; others get
    // the general binary type.
    const auto it = types.find(Files::extensionOf(fileName));
    return it == types.end() ? "application/octet-stream" : it->second;
}

} // namespace bramble
