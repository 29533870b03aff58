// Fuzz target: the upload's multipart reader. The first line of the input is the Content-Type,
// the rest the body.
#include "MultipartReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const auto eol = input.find('\n');
    const std::string_view type = input.substr(0, eol);
    const std::string_view body = eol == std::string_view::npos ? std::string_view() : input.substr(eol + 1);
    const auto result = bramble::MultipartReader::read(body, bramble::MultipartReader::boundaryOf(type));
    for (const auto &part : result.parts)
        if (part.data.data() < body.data() || part.data.data() + part.data.size() > body.data() + body.size())
            __builtin_trap(); // a part's data must lie inside the body
    if (result.parts.size() > bramble::MultipartReader::maxParts)
        __builtin_trap();
    return 0;
}
