/*
 * Shows the sign-in form, takes its post and ends sessions. One random token, held in a cookie and
 * in a hidden field, ties the post to the form, and signIn compares the two before the gate sees a
 * password. The gate's callback later opens the session, sets the cookies and replies.
 * sendToSignIn leaves the page asked for in a second cookie, which signIn reads back to choose
 * where to redirect.
 */
#include "SignInPage.h"

#include "AuditLog.h"
#include "DeskCookies.h"
#include "DeskPage.h"
#include "Html.h"
#include "PasswordHash.h"
#include "SessionStore.h"
#include "SignInGate.h"
#include "TextCodec.h"
#include "Words.h"

#include <map>

namespace bramble {

namespace {
// Accepts 64 lower-case hex digits, two for each of 32 bytes. An empty cookie fails, which matters
// because a missing form field is empty too and would equal it.
bool isToken(const std::string &s)
{
    if (s.size() != 64)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// A page of the desk to return to after signing in: "/en/..." or "/cy/..." of plain characters.
bool isReturnPath(const std::string &s)
{
    // The path travels through a cookie the browser holds, so it is tested when it is stored and
    // again when it is read. "/en/photos/12" passes; "/en/photos?x" fails on the question mark,
    // and "//" or ".." anywhere fails as well.
    if (s.size() > 200 || !(s.starts_with("/en/") || s.starts_with("/cy/")) || s.find("..") != std::string::npos ||
        s.find("//") != std::string::npos)
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
              c == '-' || c == '.'))
            return false;
    // Neither is a place to land after signing in: the first would only ask again.
    return !s.ends_with("/signin") && !s.ends_with("/signout");
}

// Lifetime of both the form's cookie and the return path's cookie.
const long signInFormSeconds = 3600;
} // namespace

SignInPage::SignInPage(SessionStore &sessions, SignInGate &gate, AuditLog &audit, bool secureCookies)
    : sessions_(sessions), gate_(gate), audit_(audit), secure_(secureCookies)
{
}

// A null problem means a first visit without a message. The name typed before is filled in again,
// but the password never is.
std::string SignInPage::render(Lang lang, const std::string &token, const std::string &name, const Phrase *problem) const
{
    const std::string code(DeskLanguage::code(lang));
    auto say = [lang](const Phrase &p) { return DeskLanguage::say(lang, p); };
    std::string body = "<section class=\"card signin\"><h1>" + say(words::signInTitle) + "</h1><p class=\"lead\">" +
                       say(words::signInIntro) + "</p>";
    if (problem)
        body += "<div class=\"notice error\" role=\"alert\">" + Html::esc(say(*problem)) + "</div>";
    // The name comes from the request, so it is escaped before it goes into the attribute. The
    // focus goes to the name when it is empty, otherwise to the password.
    body += "<form method=\"post\" action=\"/" + code + "/signin\" class=\"stack\">"
            "<input type=\"hidden\" name=\"signin\" value=\"" + Html::esc(token) + "\">"
            "<label for=\"name\">" + say(words::name) + "</label>"
            "<input id=\"name\" name=\"name\" autocomplete=\"username\" autocapitalize=\"none\" spellcheck=\"false\" required maxlength=\"40\" value=\"" +
            Html::esc(name) + "\"" + (name.empty() ? " autofocus" : "") + ">"
            "<label for=\"password\">" + say(words::password) + "</label>"
            "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\" required" +
            (name.empty() ? "" : " autofocus") + ">"
            "<button type=\"submit\" class=\"button go big\">" + say(words::signIn) + "</button></form>"
            "<p class=\"hint\">" + say(words::noStaffHint) + "</p></section>";
    const std::string other = "/" + std::string(DeskLanguage::code(DeskLanguage::other(lang))) + "/signin";
    return DeskPage::bare(lang, say(words::signIn), body, other);
}

void SignInPage::form(const HttpRequest &req, Lang lang, HttpResponse &res)
{
    std::string token = DeskCookies::get(req, DeskCookies::signIn);
    // A well-formed cookie is kept, so a form already open in another tab still matches it.
    if (!isToken(token)) {
        token = PasswordHash::randomToken(32);
        res.headers.emplace_back("Set-Cookie", DeskCookies::set(DeskCookies::signIn, token, signInFormSeconds, secure_));
    }
    DeskPage::html(res, render(lang, token, {}, nullptr));
}

void SignInPage::sendToSignIn(const HttpRequest &req, Lang lang, HttpResponse &res)
{
    // Only a GET can be repeated by a redirect; the body of a POST would be lost.
    if (req.method == "GET" && isReturnPath(req.path))
        res.headers.emplace_back("Set-Cookie", DeskCookies::set(DeskCookies::next, req.path, signInFormSeconds, secure_));
    DeskPage::redirect(res, "/" + std::string(DeskLanguage::code(lang)) + "/signin");
}

void SignInPage::signIn(const HttpRequest &req, Lang lang, HttpServer::Reply reply)
{
    std::map<std::string, std::string> fields;
    const std::string cookie = DeskCookies::get(req, DeskCookies::signIn);
    // parseForm runs only on a complete body that is not multipart; otherwise the fields stay
    // empty and the post is refused below.
    const bool parsed = !req.isMultipart() && !req.bodyTooLong && TextCodec::parseForm(req.body, fields);
    // The refusal brings a new token in both cookie and form, so trying again from this page can
    // work. The gate is not asked, so nothing counts towards its limits.
    if (!parsed || !isToken(cookie) || !PasswordHash::equal(fields["signin"], cookie)) {
        HttpResponse res;
        const std::string token = PasswordHash::randomToken(32);
        res.headers.emplace_back("Set-Cookie", DeskCookies::set(DeskCookies::signIn, token, signInFormSeconds, secure_));
        DeskPage::html(res, render(lang, token, {}, &words::signInExpired), 403);
        reply(std::move(res));
        return;
    }
    // Cut before it reaches the gate, the page and the audit log.
    std::string name = fields["name"].substr(0, 64);
    const std::string next = DeskCookies::get(req, DeskCookies::next);
    const std::string target =
        isReturnPath(next) ? next : "/" + std::string(DeskLanguage::code(lang)) + "/poll";
    // The callback runs after this method has returned, so it captures copies and not req or
    // fields. It also uses this object, so the gate must be stopped before the page goes away.
    gate_.attempt(req.remoteAddr, name, std::move(fields["password"]),
                  [this, lang, cookie, name, target, reply](SignInGate::Outcome outcome, const std::string &member) {
                      HttpResponse res;
                      try {
                          if (outcome == SignInGate::Outcome::SignedIn) {
                              // member is the name as stored, so the session carries that spelling
                              // and not the typed one. The session gets a token of its own, not
                              // the form's.
                              const std::string token = sessions_.open(member);
                              audit_.record(member, "signed in");
                              // The cookie is given the session's own lifetime: 8 hours, or 28800
                              // seconds.
                              res.headers.emplace_back("Set-Cookie",
                                                       DeskCookies::set(DeskCookies::session, token,
                                                                        std::chrono::seconds(SessionStore::lifetime).count(),
                                                                        secure_));
                              // The form token and the return path have done their work, so both
                              // cookies are emptied with an age of 0.
                              res.headers.emplace_back("Set-Cookie", DeskCookies::set(DeskCookies::signIn, "", 0, secure_));
                              res.headers.emplace_back("Set-Cookie", DeskCookies::set(DeskCookies::next, "", 0, secure_));
                              DeskPage::redirect(res, target);
                          } else if (outcome == SignInGate::Outcome::TooManyAttempts) {
                              DeskPage::html(res, render(lang, cookie, name, &words::signInTooMany), 429);
                          } else {
                              // Nobody has been identified, so the entry stands under "-" and the
                              // typed name is only quoted in its text.
                              audit_.record("-", "refused a sign-in as \"" + TextCodec::forLog(name, 40) + "\"");
                              DeskPage::html(res, render(lang, cookie, name, &words::signInRefused), 401);
                          }
                      } catch (const std::exception &) {
                          // Starting afresh drops headers already added, so an error page carries
                          // no half-finished set of cookies.
                          res = HttpResponse();
                          DeskPage::html(res, render(lang, cookie, name, &words::somethingWrong), 500);
                      }
                      reply(std::move(res));
                  });
}

void SignInPage::signOut(DeskContext &ctx, HttpResponse &res)
{
    // Closed first, so the token is dead even if writing the audit entry throws.
    sessions_.close(ctx.token);
    audit_.record(ctx.member(), "signed out");
    res.headers.emplace_back("Set-Cookie", DeskCookies::set(DeskCookies::session, "", 0, secure_));
    DeskPage::redirect(res, ctx.link("signin"));
}

} // namespace bramble
