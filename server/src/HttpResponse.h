#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bramble {

// A reply: a body in memory, a file from disk (served with ranges), or a stream of chunks.
struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<std::filesystem::path> file;
    // Called for the next piece until it returns none; sent chunked, or with Content-Length when
    // `streamSize` gives the whole length beforehand. Throwing cuts the reply.
    std::function<std::optional<std::string>()> stream;
    std::optional<std::uint64_t> streamSize;
    bool closeConnection = false;

    void set(int code, std::string text, std::string type = "text/plain; charset=utf-8")
    {
        status = code;
        body = std::move(text);
        contentType = std::move(type);
    }
};

} // namespace bramble
