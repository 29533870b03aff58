#pragma once
#include "DeskContext.h"
#include "HttpServer.h"

#include <string>

namespace bramble {

class AuditLog;
class SessionStore;
class SignInGate;

// Signing in and out. The sign-in form carries a token that must equal its cookie (a page of
// another site cannot sign a browser in); the attempt goes through the SignInGate, so every
// answer comes after the same time.
class SignInPage {
public:
    SignInPage(SessionStore &sessions, SignInGate &gate, AuditLog &audit, bool secureCookies);

    void form(const HttpRequest &req, Lang lang, HttpResponse &res);
    // Answers later, from the gate's thread.
    void signIn(const HttpRequest &req, Lang lang, HttpServer::Reply reply);
    void signOut(DeskContext &ctx, HttpResponse &res);
    // Where a request without a session goes: the sign-in page, remembering a page asked for.
    void sendToSignIn(const HttpRequest &req, Lang lang, HttpResponse &res);

private:
    std::string render(Lang lang, const std::string &token, const std::string &name, const Phrase *problem) const;

    SessionStore &sessions_;
    SignInGate &gate_;
    AuditLog &audit_;
    bool secure_;
};

} // namespace bramble
