#include "InstallLayout.h"

#include <system_error>

// Set by the build: the share folder relative to the installed program's folder, and the
// source tree's folders for a program run from the build folder.
#ifndef BRAMBLE_SERVER_SHARE_FROM_BIN
#define BRAMBLE_SERVER_SHARE_FROM_BIN "../share/bramble-server"
#endif
#ifndef BRAMBLE_SERVER_SEED_DIR
#define BRAMBLE_SERVER_SEED_DIR "xml"
#endif
#ifndef BRAMBLE_SERVER_STATIC_DIR
#define BRAMBLE_SERVER_STATIC_DIR "static"
#endif
#ifndef BRAMBLE_SERVER_SAMPLE_DIR
#define BRAMBLE_SERVER_SAMPLE_DIR "sample"
#endif

namespace bramble {

namespace fs = std::filesystem;

fs::path InstallLayout::shareDir()
{
    static const fs::path found = [] {
        std::error_code ec;
        const fs::path program = fs::read_symlink("/proc/self/exe", ec);
        if (ec)
            return fs::path();
        const fs::path share = (program.parent_path() / BRAMBLE_SERVER_SHARE_FROM_BIN).lexically_normal();
        // The static folder marks an installed share folder (a build folder has none).
        return fs::is_directory(share / "static", ec) ? share : fs::path();
    }();
    return found;
}

fs::path InstallLayout::staticDir()
{
    const auto share = shareDir();
    return share.empty() ? fs::path(BRAMBLE_SERVER_STATIC_DIR) : share / "static";
}

fs::path InstallLayout::seedDir()
{
    const auto share = shareDir();
    return share.empty() ? fs::path(BRAMBLE_SERVER_SEED_DIR) : share / "xml";
}

fs::path InstallLayout::sampleDir()
{
    const auto share = shareDir();
    return share.empty() ? fs::path(BRAMBLE_SERVER_SAMPLE_DIR) : share / "sample";
}

} // namespace bramble
