#pragma once
#include "HttpRequest.h"

#include <string>
#include <string_view>

namespace bramble {

// The desk's cookies: the session, the sign-in form's token, the page asked for before signing in.
class DeskCookies {
public:
    static constexpr const char *session = "bramble_desk";
    static constexpr const char *signIn = "bramble_desk_signin";
    static constexpr const char *next = "bramble_desk_next";

    // The value of a cookie the browser sent; empty when none.
    static std::string get(const HttpRequest &req, std::string_view name);
    // A Set-Cookie value: HttpOnly, SameSite=Strict, the whole desk as its path, Secure when
    // the desk is reached over https. maxAgeSeconds 0 deletes the cookie.
    static std::string set(std::string_view name, std::string_view value, long maxAgeSeconds, bool secure);
};

} // namespace bramble
