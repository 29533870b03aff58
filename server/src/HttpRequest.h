#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace bramble {

// One request as the handlers see it: the head, and the body read whole (up to the limit the
// server was given for that request; beyond it the rest is read and dropped).
struct HttpRequest {
    std::string method;
    std::string path; // decoded, without the query string
    std::vector<std::pair<std::string, std::string>> headers;
    std::string remoteAddr;
    std::string body;
    bool bodyTooLong = false; // the body was longer than its limit; `body` is empty

    // The first value of a header (names compare without case); empty when absent.
    std::string header(const std::string &name) const;
    bool isMultipart() const;
};

} // namespace bramble
