// Fuzz target: the URL-encoded form reader, and that what it decodes encodes back to itself.
#include "TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char *>(data), size);
    std::map<std::string, std::string> fields;
    if (bramble::TextCodec::parseForm(body, fields))
        for (const auto &[name, value] : fields) {
            std::string back;
            if (!bramble::TextCodec::formDecode(bramble::TextCodec::formEncode(value), back) || back != value)
                __builtin_trap();
        }
    return 0;
}
