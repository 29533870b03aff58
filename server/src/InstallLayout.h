#pragma once
#include <filesystem>

namespace bramble {

// Where `serve` finds its read-only files (static folder, seed documents, samples): in the
// installed share folder beside the program (bin/../share/bramble-server, found from the
// program's own path, so a moved prefix still works), else in the source tree it was built from.
class InstallLayout {
public:
    static std::filesystem::path staticDir();
    static std::filesystem::path seedDir();
    static std::filesystem::path sampleDir();
    // The installed share folder, empty when the program does not run from an installed prefix.
    static std::filesystem::path shareDir();
};

} // namespace bramble
