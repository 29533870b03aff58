#pragma once
#include "DeskLanguage.h"
#include "HttpRequest.h"
#include "SessionStore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

// One request to the desk as its pages see it: the language, the signed-in member, the path
// below the language, the form that came with a POST and the values the route took from the path.
struct DeskContext {
    struct File {
        std::string fileName;
        std::string_view data; // points into the request's body
    };

    DeskContext(const HttpRequest &req, Lang language) : request(req), lang(language) {}

    const HttpRequest &request;
    Lang lang = Lang::En;
    std::string token; // the session cookie
    SessionStore::Session session;
    std::string rest; // the path below "/en/" or "/cy/"
    std::map<std::string, std::string> form;
    std::map<std::string, File> files;
    std::map<std::string, std::string> params;
    // The notice left by the last change, taken (and so shown once) by the page that is drawn;
    // and the one this request leaves for the next page (after a redirect).
    std::function<std::optional<SessionStore::Notice>()> noticeSource;
    std::optional<SessionStore::Notice> nextNotice;

    std::string say(const Phrase &phrase, std::initializer_list<std::string_view> args = {}) const
    {
        return DeskLanguage::say(lang, phrase, args);
    }
    // A path of the desk in the current language: link("poll") is "/en/poll".
    std::string link(std::string_view path) const
    {
        return "/" + std::string(DeskLanguage::code(lang)) + "/" + std::string(path);
    }
    std::string field(const std::string &name) const
    {
        const auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    }
    // A number the route took from the path ("{id}").
    std::int64_t id(const std::string &name = "id") const;
    const std::string &member() const { return session.name; }
    void done(std::string text) { nextNotice = SessionStore::Notice{false, std::move(text)}; }
    void failed(std::string text) { nextNotice = SessionStore::Notice{true, std::move(text)}; }
};

} // namespace bramble
