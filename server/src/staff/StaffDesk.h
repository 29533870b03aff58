#pragma once
#include "AuditLog.h"
#include "DataFolder.h"
#include "Database.h"
#include "DeskRouter.h"
#include "HttpServer.h"
#include "SessionStore.h"
#include "SignInGate.h"
#include "SignInPage.h"
#include "StaffStore.h"

#include <memory>
#include <string>
#include <vector>

namespace bramble {

class MailSender;

// The staff desk: web pages for the show's staff, on a listener of their own (another
// HttpServer, never the app's port), over a database connection of their own, on the same
// stores as the admin commands. Every page but signing in needs a session; every POST carries
// the session's form token; every change goes into the audit log.
class StaffDesk {
public:
    struct Config {
        std::string host = "127.0.0.1";
        int port = 0;
        bool secureCookies = false; // the desk is reached over https
        int threads = 2;
        std::string showMailbox;    // the address the app sends the show's mail to
        std::string mailDomain;     // for the outbox's message ids
        bool quiet = false;         // no log line per request
        SignInGate::Limits limits;
    };
    // Uploads of videos may be large; everything else is small.
    static constexpr std::size_t maxUpload = 256u * 1024 * 1024;
    static constexpr std::size_t maxDocument = 4u * 1024 * 1024;
    static constexpr std::size_t maxForm = 64 * 1024;

    StaffDesk(Config config, const DataFolder &folder, MailSender *sender);
    ~StaffDesk();
    StaffDesk(const StaffDesk &) = delete;
    StaffDesk &operator=(const StaffDesk &) = delete;

    bool bind();
    int port() const { return port_; }
    std::string url() const;
    bool start();
    void stop();
    void wait();

    // The members who may sign in (to say at start-up when there are none).
    std::size_t memberCount() { return staff_.list().size(); }

    struct Pages; // the pages and their routes (StaffDesk.cpp)

private:
    void handle(HttpRequest &req, HttpServer::Reply reply);
    void handleSignedIn(HttpRequest &req, DeskContext &ctx, HttpResponse &res);
    std::size_t bodyLimit(const HttpRequest &req) const;
    bool readForm(const HttpRequest &req, DeskContext &ctx) const;
    void serveAsset(const std::string &name, HttpResponse &res) const;
    void mediaFile(DeskContext &ctx, HttpResponse &res);

    Config config_;
    DataFolder folder_;
    Database db_;
    StaffStore staff_;
    AuditLog audit_;
    SessionStore sessions_;
    SignInGate gate_;
    SignInPage signIn_;
    DeskRouter router_;
    std::unique_ptr<Pages> pages_;
    HttpServer server_;
    int port_ = -1;
};

} // namespace bramble
