// Fuzz target: the rules of a request's head. The first line is the version, the second the
// target, every further line one header ("Name: value"). A head that passes holds no control
// character in its headers, one Host at most, and never both a length and a transfer coding.
#include "RequestHead.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <strings.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using bramble::RequestHead;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::string version, target;
    bramble::HttpRequest req;
    std::size_t line = 0;
    for (std::size_t at = 0; at <= input.size(); ++line) {
        const auto end = std::min(input.find('\n', at), input.size());
        const std::string_view text = input.substr(at, end - at);
        at = end + 1;
        if (line == 0)
            version = text;
        else if (line == 1)
            target = text;
        else {
            const auto colon = text.find(':');
            req.headers.emplace_back(std::string(text.substr(0, colon)),
                                     colon == std::string_view::npos ? std::string() : std::string(text.substr(colon + 1)));
        }
    }
    std::string authority;
    if (const auto path = RequestHead::originOf(target, authority))
        if (path->empty() || path->front() != '/')
            __builtin_trap(); // an origin-form path always starts with "/"
    if (RequestHead::check(req, version, {64 * 1024 * 1024, 2'600'000}))
        return 0;
    int hosts = 0;
    bool length = false, coding = false;
    for (const auto &[name, value] : req.headers) {
        if (!RequestHead::isToken(name) || !RequestHead::isFieldValue(value))
            __builtin_trap();
        hosts += ::strcasecmp(name.c_str(), "Host") == 0;
        length = length || ::strcasecmp(name.c_str(), "Content-Length") == 0;
        coding = coding || ::strcasecmp(name.c_str(), "Transfer-Encoding") == 0;
    }
    if (hosts > 1 || coding)
        __builtin_trap();
    return 0;
}
