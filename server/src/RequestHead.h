#pragma once
#include "HttpRequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

// The rules a request's head must follow before its body is read or its handler sees it (HTTP/1.1
// message syntax and framing): what a lenient reading would take one way and a proxy in front of
// the server another is refused, and the connection closed.
class RequestHead {
public:
    struct Refusal {
        int status = 400;
        std::string text;
    };
    struct Limits {
        std::uint64_t drain = 0; // the longest body read at all
        std::size_t body = 0;    // the longest body the request's handler takes
    };
    // Checks the method's version and headers; none when the head may be served.
    static std::optional<Refusal> check(const HttpRequest &req, std::string_view version, const Limits &limits);

    // An absolute-form target ("http://host/path"): the path, and the authority in `authority`;
    // none for any other form. The path of "http://host" is "/".
    static std::optional<std::string> originOf(std::string_view target, std::string &authority);

    static bool isToken(std::string_view text);
    // A field value as HTTP allows it: visible characters, spaces, tabs and bytes past 0x7F.
    static bool isFieldValue(std::string_view text);
    // The value of Content-Length: digits only.
    static std::optional<std::uint64_t> length(std::string_view text);
};

} // namespace bramble
