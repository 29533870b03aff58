#pragma once
#include "DeskContext.h"
#include "HttpResponse.h"

#include <functional>
#include <string>
#include <vector>

namespace bramble {

// The desk's routes below the language: a method and a pattern of segments, where "{id}"
// (and "{to}") matches a positive number, "{file}" a file name the server generated, and any
// other "{...}" a plain name (letters, digits, "_", "-").
class DeskRouter {
public:
    using Handler = std::function<void(DeskContext &, HttpResponse &)>;

    void get(const std::string &pattern, Handler handler) { add("GET", pattern, std::move(handler)); }
    void post(const std::string &pattern, Handler handler) { add("POST", pattern, std::move(handler)); }

    // Runs the route that matches (filling ctx.params); false when none does.
    bool dispatch(const std::string &method, DeskContext &ctx, HttpResponse &res) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        Handler handler;
    };
    void add(const std::string &method, const std::string &pattern, Handler handler);
    static std::vector<std::string> split(const std::string &path);

    std::vector<Route> routes_;
};

} // namespace bramble
