#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace bramble {

// Small file helpers shared by the stores.
class Files {
public:
    // Reads a whole file; false when it cannot be read.
    static bool read(const std::filesystem::path &path, std::string &out);
    // Writes a file so that readers see either the old or the new content, never a part:
    // a temporary file in the same folder, flushed to disk, then renamed over the target.
    static void writeAtomically(const std::filesystem::path &path, std::string_view data);
    // Copies a file atomically (through writeAtomically).
    static void copyAtomically(const std::filesystem::path &from, const std::filesystem::path &to);
    // `bytes` random bytes from the kernel, as lower-case hex.
    static std::string randomHex(std::size_t bytes);
    // A plain name: 1 to 100 of letters a-z/A-Z, digits, "_" and "-".
    static bool isPlainName(std::string_view name);
    // A file name the server generated: a plain name, one ".", a lower-case extension of 1 to 5
    // letters or digits.
    static bool isGeneratedFileName(std::string_view name);
    // The lower-case extension of a name without the dot ("" when none).
    static std::string extensionOf(std::string_view name);
};

} // namespace bramble
