/*
 * Runs the staff desk on an HTTP server and a database connection of its own. handle sorts
 * requests by path: the root, assets, the sign-in form, and desk pages under a language code. Desk
 * pages go through handleSignedIn, which reaches the router only with a live session and, for a
 * POST, a matching form token. A sign-in post is the one request answered later, from the gate's
 * thread, so shutting down means ending the server first and then the gate.
 */
#include "StaffDesk.h"

#include "DataFolder.h"
#include "DeskAssets.h"
#include "DeskCookies.h"
#include "DeskPage.h"
#include "DocumentStore.h"
#include "DocumentsPage.h"
#include "Log.h"
#include "MailQueue.h"
#include "MultipartReader.h"
#include "OutboxPage.h"
#include "PasswordHash.h"
#include "PollPage.h"
#include "PollStore.h"
#include "ProgrammePage.h"
#include "ProgrammeStore.h"
#include "StaticFiles.h"
#include "TextCodec.h"
#include "UploadStore.h"
#include "VideoStore.h"
#include "VideosPage.h"
#include "Words.h"

#include <exception>

namespace bramble {

// The stores the pages work on (on the desk's own connection) and the pages themselves.
struct StaffDesk::Pages {
    // Members are built in the order they are declared, whatever the constructor's list says. Each
    // store must therefore stand above whatever uses it: uploads before programme, programme
    // before photos and messages, mail before outbox.
    PollStore polls;
    UploadStore uploads;
    ProgrammeStore programme;
    VideoStore videos;
    PollPage poll;
    ProgrammePage photos;
    ProgrammePage messages;
    VideosPage videoPage;
    DocumentStore documents;
    DocumentsPage documentsPage;
    MailQueue mail;
    OutboxPage outbox;

    Pages(Database &db, AuditLog &audit, SessionStore &sessions, const DataFolder &folder,
          const StaffDesk::Config &config, MailSender *sender)
        : polls(db), uploads(db, folder.uploads()), programme(db, uploads, config.showMailbox),
          videos(db, folder.media()), poll(polls, audit), photos(ProgrammeStore::Kind::Photos, programme, audit),
          messages(ProgrammeStore::Kind::Messages, programme, audit), videoPage(videos, audit),
          documents(folder.publish()), documentsPage(documents, sessions, audit), mail(db, config.mailDomain),
          outbox(mail, sender, audit)
    {
    }

    // Puts all pages on one router. photos and messages are the same class, set up with different
    // kinds.
    void routes(DeskRouter &router)
    {
        poll.routes(router);
        photos.routes(router);
        messages.routes(router);
        videoPage.routes(router);
        documentsPage.routes(router);
        outbox.routes(router);
    }
};

namespace {
HttpServer::Options serverOptions(const StaffDesk::Config &config)
{
    HttpServer::Options o;
    o.threads = config.threads;
    o.maxBody = StaffDesk::maxUpload;
    // 1 MiB more than the largest body accepted.
    o.drainLimit = StaffDesk::maxUpload + 1024 * 1024;
    o.maxConnections = 256;
    // Uploads of large videos from a slow line: only silence ends a connection.
    o.idleTimeoutSeconds = 60;
    return o;
}

// Applied once to each response, at the end of handle or in the sign-in reply, so the pages need
// not set these headers themselves.
void securityHeaders(HttpResponse &res)
{
    // A handler's own choice stands, such as the five minutes for assets; everything else is
    // "no-store", which keeps pages with children's messages and addresses out of the browser's
    // cache. The name is compared exactly, so a handler must spell it "Cache-Control".
    bool cacheSet = false;
    for (const auto &header : res.headers)
        cacheSet = cacheSet || header.first == "Cache-Control";
    if (!cacheSet)
        res.headers.emplace_back("Cache-Control", "no-store");
    // Scripts and styles load only from the desk itself. An inline script or style attribute added
    // to a page would not take effect; only images may also be data: URLs.
    res.headers.emplace_back("Content-Security-Policy",
                             "default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; "
                             "frame-ancestors 'none'; form-action 'self'; base-uri 'none'");
    res.headers.emplace_back("X-Frame-Options", "DENY");
    res.headers.emplace_back("X-Content-Type-Options", "nosniff");
    res.headers.emplace_back("Referrer-Policy", "same-origin");
}

void notFound(const DeskContext &ctx, HttpResponse &res)
{
    const std::string body = "<section class=\"card\"><h1>" + ctx.say(words::notFoundTitle) + "</h1><p>" +
                             ctx.say(words::notFound) + "</p><p><a class=\"button\" href=\"" + ctx.link("poll") + "\">" +
                             ctx.say(words::backTo, {ctx.say(words::navPoll)}) + "</a></p></section>";
    DeskPage::html(res, DeskPage::page(ctx, DeskPage::Section::None, ctx.say(words::notFoundTitle), body), 404);
}

// The phrase serves as both title and message. The caller picks the status.
void failurePage(const DeskContext &ctx, HttpResponse &res, const Phrase &why, int status)
{
    const std::string body = "<section class=\"card\"><div class=\"notice error\" role=\"alert\">" + ctx.say(why) +
                             "</div><p><a class=\"button\" href=\"" + ctx.link("poll") + "\">" +
                             ctx.say(words::backTo, {ctx.say(words::navPoll)}) + "</a></p></section>";
    DeskPage::html(res, DeskPage::page(ctx, DeskPage::Section::None, ctx.say(why), body), status);
}

// A path with "@" may hold somebody's mail address, so it is kept out of the log altogether.
std::string safePathForLog(const std::string &path)
{
    return path.find('@') != std::string::npos ? "(a path holding \"@\")" : TextCodec::forLog(path);
}
} // namespace

// config is moved into config_ first, so the later initialisers read config_ and not the emptied
// parameter. The stores, gate and pages all share db_, which must be open before them. The
// server's callbacks use this object, but no request can arrive until bind and start are called,
// after the routes below are in place.
StaffDesk::StaffDesk(Config config, const DataFolder &folder, MailSender *sender)
    : config_(std::move(config)), folder_(folder), db_(folder.database()), staff_(db_), audit_(db_),
      gate_(staff_, config_.limits), signIn_(sessions_, gate_, audit_, config_.secureCookies),
      pages_(std::make_unique<Pages>(db_, audit_, sessions_, folder, config_, sender)),
      server_(
          serverOptions(config_), [this](HttpRequest &req, HttpServer::Reply reply) { handle(req, std::move(reply)); },
          [this](const HttpRequest &req) { return bodyLimit(req); },
          config_.quiet ? HttpServer::Logger()
                        : HttpServer::Logger([](const HttpRequest &req, int status) {
                              Log::line("Desk", req.method + " " + safePathForLog(req.path) + " " + std::to_string(status));
                          }))
{
    // The serving connection runs the checkpoints; this one never does.
    db_.session().exec("PRAGMA wal_autocheckpoint=0");
    pages_->routes(router_);
    // A POST only, so signing out passes the form token check and a mere link cannot do it.
    router_.post("signout", [this](DeskContext &ctx, HttpResponse &res) { signIn_.signOut(ctx, res); });
    // Goes through the router, so media files are served only to signed-in staff.
    router_.get("media/{file}", [this](DeskContext &ctx, HttpResponse &res) { mediaFile(ctx, res); });
}

StaffDesk::~StaffDesk()
{
    // The order matters. Once the server has ended no new attempts arrive; stopping the gate then
    // runs the callbacks still waiting, which use the sessions and the audit log and so must
    // finish before those members are destroyed.
    stop();
    wait();
    gate_.stop();
}

bool StaffDesk::bind()
{
    // url() prints port_, so it is meaningful only after a successful bind.
    port_ = server_.bind(config_.host, config_.port);
    return port_ > 0;
}

std::string StaffDesk::url() const
{
    const bool v6 = config_.host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + config_.host + "]" : config_.host) + ":" + std::to_string(port_) + "/";
}

bool StaffDesk::start() { return server_.start(); }
void StaffDesk::stop() { server_.stop(); }
void StaffDesk::wait() { server_.wait(); }

// Sets the largest body by method, content type and path. A multipart POST to "/en/videos/add" may
// be as large as maxUpload, but the same path with an ordinary form gets maxForm. A new page that
// takes files needs a case here.
std::size_t StaffDesk::bodyLimit(const HttpRequest &req) const
{
    if (req.method != "POST")
        return 0;
    if (!req.isMultipart())
        return maxForm;
    if (req.path.ends_with("/videos/add"))
        return maxUpload;
    if (req.path.ends_with("/upload"))
        return maxDocument;
    return maxForm;
}

// Fills ctx.form, and ctx.files for multipart bodies. False means the body could not be parsed,
// and the caller then refuses the request.
bool StaffDesk::readForm(const HttpRequest &req, DeskContext &ctx) const
{
    if (!req.isMultipart())
        return TextCodec::parseForm(req.body, ctx.form);
    const auto read = MultipartReader::read(req.body, MultipartReader::boundaryOf(req.header("Content-Type")));
    if (read.outcome != MultipartReader::Outcome::Read)
        return false;
    for (const auto &part : read.parts) {
        // A part without a file name is a plain field, unless a file of the same name came before
        // it; then it joins the files. For a repeated field, emplace keeps the first value.
        if (part.fileName.empty() && !ctx.files.count(part.name))
            ctx.form.emplace(part.name, std::string(part.data));
        else
            ctx.files.emplace(part.name, DeskContext::File{part.fileName, part.data});
    }
    return true;
}

void StaffDesk::serveAsset(const std::string &name, HttpResponse &res) const
{
    // Needs no session, because the sign-in page is shown before there is one.
    const auto *asset = DeskAssets::find(name);
    if (!asset) {
        res.set(404, "Not found\n");
        return;
    }
    res.set(200, std::string(asset->body), std::string(asset->type));
}

void StaffDesk::mediaFile(DeskContext &ctx, HttpResponse &res)
{
    // Video thumbnails and media files, as the app's server has them.
    const auto path = folder_.media() / ctx.params["file"];
    // With an error code, a path that cannot be examined gives "not found" and does not throw.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        notFound(ctx, res);
        return;
    }
    res.file = path;
    res.contentType = StaticFiles::mediaTypeOf(path.filename().string());
}

void StaffDesk::handle(HttpRequest &req, HttpServer::Reply reply)
{
    HttpResponse res;
    try {
        const std::string &path = req.path;
        // The root names no language, so the browser's preference decides.
        if (path == "/" || path.empty()) {
            const Lang lang = DeskLanguage::fromAcceptLanguage(req.header("Accept-Language"));
            DeskPage::redirect(res, "/" + std::string(DeskLanguage::code(lang)) + "/poll");
        } else if (path.starts_with("/desk/") && (req.method == "GET" || req.method == "HEAD")) {
            // Drops the 6 characters of "/desk/", so "/desk/a.css" looks up "a.css".
            serveAsset(path.substr(6), res);
            res.headers.emplace_back("Cache-Control", "max-age=300");
        } else {
            Lang lang = Lang::En;
            // For "/en/poll", path[3] is the second slash and the code is "en". The length test
            // must come first, as it guards path[3] and the substr(4) below. "/en" without a
            // closing slash is too short and gets the 404.
            const bool desk = path.size() >= 4 && path[3] == '/' && DeskLanguage::fromCode(path.substr(1, 2), lang);
            if (!desk) {
                res.set(404, "Not found\n");
            } else {
                const std::string rest = path.substr(4);
                if (rest == "signin" && req.method == "POST") {
                    // Answered by the sign-in gate, a fixed time after the request arrived.
                    signIn_.signIn(req, lang, [reply](HttpResponse r) {
                        securityHeaders(r);
                        reply(std::move(r));
                    });
                    // The callback now owns the answer, headers included; going on would reply a
                    // second time.
                    return;
                }
                if (rest == "signin" && req.method != "POST") {
                    signIn_.form(req, lang, res);
                } else {
                    DeskContext ctx{req, lang};
                    ctx.rest = rest;
                    handleSignedIn(req, ctx, res);
                }
            }
        }
    } catch (const std::exception &e) {
        // The exception's text goes to the log only, and the browser gets a plain line. The
        // response is replaced so that nothing half-built is sent.
        Log::line("Desk", "internal error on " + req.method + " " + safePathForLog(req.path) + ": " + e.what());
        res = HttpResponse();
        res.set(500, "Internal server error\n");
    }
    securityHeaders(res);
    reply(std::move(res));
}

void StaffDesk::handleSignedIn(HttpRequest &req, DeskContext &ctx, HttpResponse &res)
{
    ctx.token = DeskCookies::get(req, DeskCookies::session);
    const auto session = sessions_.find(ctx.token);
    // A member removed at the command line loses their sessions at once.
    if (!session || !staff_.exists(session->name)) {
        // The member is gone but the session is not, so it is closed now and does not linger until
        // it expires.
        if (session)
            sessions_.close(ctx.token);
        signIn_.sendToSignIn(req, ctx.lang, res);
        return;
    }
    ctx.session = *session;
    // Passed as a function because taking a notice removes it: a response that never asks, such as
    // a redirect, leaves it for the next page.
    ctx.noticeSource = [this, token = ctx.token] { return sessions_.takeNotice(token); };
    if (req.method == "POST") {
        // Tested before the form is read, so an oversized upload is told so and not that its form
        // has expired.
        if (req.bodyTooLong) {
            failurePage(ctx, res, words::tooLarge, 413);
            return;
        }
        // readForm must run first, since it fills in the field compared here. This one check
        // covers each POST route on the router, so a new route needs none of its own.
        if (!readForm(req, ctx) || !PasswordHash::equal(ctx.field("csrf"), ctx.session.csrf)) {
            failurePage(ctx, res, words::formExpired, 403);
            return;
        }
    } else if (req.method != "GET" && req.method != "HEAD") {
        res.set(405, "Method not allowed\n");
        return;
    }
    // The member and language are known here, so a failing page can still be answered with a page
    // of the desk; the catch in handle has only plain text.
    try {
        if (!router_.dispatch(req.method, ctx, res))
            notFound(ctx, res);
    } catch (const std::exception &e) {
        Log::line("Desk", "internal error on " + req.method + " " + safePathForLog(req.path) + ": " + e.what());
        res = HttpResponse();
        failurePage(ctx, res, words::somethingWrong, 500);
    }
    // Stored after the page has run, so it appears on the next page and not this one. After a
    // sign-out the token is unknown and setNotice does nothing.
    if (ctx.nextNotice)
        sessions_.setNotice(ctx.token, std::move(*ctx.nextNotice));
}

} // namespace bramble
