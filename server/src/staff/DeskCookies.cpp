/*
 * Finds one cookie in a request's headers and builds the text that sets one; nothing is kept
 * between calls.
 */
#include "DeskCookies.h"

#include <strings.h>

namespace bramble {

std::string DeskCookies::get(const HttpRequest &req, std::string_view name)
{
    for (const auto &[key, header] : req.headers) {
        // Header names are compared without regard to case, as HTTP requires.
        if (::strcasecmp(key.c_str(), "Cookie") != 0)
            continue;
        std::string_view rest = header;
        while (!rest.empty()) {
            const auto semi = rest.find(';');
            std::string_view pair = rest.substr(0, semi);
            // From "a=1; b=2" the first pair is "a=1" and the rest " b=2", whose leading space is
            // dropped next round.
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
            while (!pair.empty() && pair.front() == ' ')
                pair.remove_prefix(1);
            const auto eq = pair.find('=');
            // The first "=" splits name from value, so a value may itself contain "=".
            if (eq != std::string_view::npos && pair.substr(0, eq) == name)
                return std::string(pair.substr(eq + 1));
        }
    }
    return {};
}

std::string DeskCookies::set(std::string_view name, std::string_view value, long maxAgeSeconds, bool secure)
{
    std::string out = std::string(name) + "=" + std::string(value) + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" +
                      std::to_string(maxAgeSeconds);
    if (secure)
        out += "; Secure";
    return out;
}

} // namespace bramble
