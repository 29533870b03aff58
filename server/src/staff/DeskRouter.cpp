/*
 * Matches a request's method and path against the routes in the order they were added and runs the
 * first that fits. add() and dispatch() cut paths with the same split(), so pattern and path
 * compare segment by segment; captured values reach the handler through ctx.params.
 */
#include "DeskRouter.h"

#include "Files.h"

namespace bramble {

namespace {
bool isNumber(const std::string &s)
{
    // Eighteen digits fit in a 64-bit integer. Zero and leading zeros are refused, so a number has
    // one spelling.
    if (s.empty() || s.size() > 18 || s[0] == '0')
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

std::vector<std::string> DeskRouter::split(const std::string &path)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // The "<=" keeps an empty last segment: "poll/" gives "poll" and "", and so does not match
    // "poll".
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string::npos ? path.size() : slash;
        out.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return out;
}

void DeskRouter::add(const std::string &method, const std::string &pattern, Handler handler)
{
    routes_.push_back({method, split(pattern), std::move(handler)});
}

bool DeskRouter::dispatch(const std::string &method, DeskContext &ctx, HttpResponse &res) const
{
    const auto segments = split(ctx.rest);
    // HEAD uses the GET routes.
    const std::string wanted = method == "HEAD" ? "GET" : method;
    for (const auto &route : routes_) {
        if (route.method != wanted || route.segments.size() != segments.size())
            continue;
        // Fresh for each route, so values from a partly matched pattern never reach a handler.
        std::map<std::string, std::string> params;
        bool match = true;
        for (std::size_t i = 0; i < segments.size() && match; ++i) {
            const auto &want = route.segments[i];
            if (want == "{id}" || want == "{to}")
                match = isNumber(segments[i]);
            else if (want == "{file}")
                match = Files::isGeneratedFileName(segments[i]);
            else if (want.front() == '{')
                match = Files::isPlainName(segments[i]); // {name}, {key}
            else
                match = want == segments[i];
            // Strips the braces: "{id}" is stored under "id".
            if (match && want.front() == '{')
                params[want.substr(1, want.size() - 2)] = segments[i];
        }
        if (match) {
            ctx.params = std::move(params);
            route.handler(ctx, res);
            return true;
        }
    }
    return false;
}

} // namespace bramble
