// Fuzz target: the checks that tell a JPEG by its content, its structure and its whole decoding.
#include "JpegCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    if (bramble::JpegCheck::isJpeg(bytes) && (size < 4 || !bytes.starts_with("\xFF\xD8")))
        __builtin_trap(); // nothing without the start-of-image marker is a JPEG
    if (bramble::JpegCheck::decodes(bytes) && (size < 4 || !bytes.starts_with("\xFF\xD8")))
        __builtin_trap();
    return 0;
}
