// Fuzz target: the document-name and static-path rules. Whatever a request path holds, a
// resolved static file lies inside the static folder, and an accepted name has no separator
// or leading dot.
#include "Files.h"
#include "StaticFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view path(reinterpret_cast<const char *>(data), size);
    for (auto check : {&bramble::Files::isPlainName, &bramble::Files::isGeneratedFileName})
        if (check(path) && (path.empty() || path.front() == '.' || path.find('/') != std::string_view::npos ||
                            path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos))
            __builtin_trap();
    // A small static folder of its own, so that some paths resolve.
    static const std::filesystem::path root = [] {
        char name[] = "/tmp/bramble-fuzz-static-XXXXXX";
        const std::filesystem::path dir = ::mkdtemp(name) ? name : "/tmp";
        std::filesystem::create_directories(dir / "vimeo");
        std::ofstream(dir / "vimeo" / "html5holder.html") << "<html></html>";
        std::ofstream(dir / "robots.txt") << "User-agent: *";
        return dir;
    }();
    static const bramble::StaticFiles statics(root);
    if (const auto file = statics.resolve(path)) {
        const std::string text = file->lexically_normal().string();
        if (!text.starts_with(root.string() + "/") || text.find("/..") != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
