/*
 * Answers the requests of the content server. HttpServer asks bodyLimit() once a head is in and
 * hands the request to route() when the body has been read; both look it up with find() in the
 * table that routes() builds. Most handlers fill in a response through sync(), while a vote keeps
 * the reply and answers from a callback. The stores are held by reference and must outlive this
 * object. bind() has to come before run(), which blocks until stop() is called.
 */
#include "HttpApp.h"

#include "AnswersStream.h"
#include "DataFolder.h"
#include "DocumentStore.h"
#include "Files.h"
#include "HealthCheck.h"
#include "Log.h"
#include "MailForm.h"
#include "MailQueue.h"
#include "MailSender.h"
#include "MultipartReader.h"
#include "PollStore.h"
#include "PollXml.h"
#include "StaticFiles.h"
#include "TextCodec.h"
#include "UploadStore.h"
#include "VideoFeed.h"
#include "VideoStore.h"
#include "VoteWriter.h"

#include <chrono>
#include <exception>
#include <strings.h>
#include <map>
#include <memory>

namespace bramble {

namespace {

const char *const xmlType = "text/xml; charset=utf-8";
// Upload replies are URL-encoded pairs, either "error=..." or "fileName=...".
const char *const formType = "application/x-www-form-urlencoded";

void notFound(HttpResponse &res) { res.set(404, "Not found\n"); }

// Tells a known method on the wrong path (405) from an unknown one (501). The comparison is
// case-sensitive, as HTTP methods are, so "get" is unknown.
bool isStandardMethod(const std::string &method)
{
    for (const char *known : {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"})
        if (method == known)
            return true;
    return false;
}

// A path with "@" could hold a mail address, so the log gets a fixed text in its place.
std::string safePathForLog(const std::string &path)
{
    if (path.find('@') != std::string::npos)
        return "(a path holding \"@\")";
    return TextCodec::forLog(path);
}

} // namespace

// Members are built in the order the class declares them, so clients_ and mailLimiter_ do not
// exist yet when server_ receives callbacks that capture `this`. That works because the server
// calls none of them before run() starts it.
HttpApp::HttpApp(const ServeConfig &config, Stores stores)
    : config_(config), stores_(stores), routes_(routes()),
      server_(
          [&config] {
              HttpServer::Options o;
              o.threads = config.threads;
              o.maxBody = maxBody;
              // The cast comes first so that the product is computed in size_t: 2048 MB is 2^31
              // bytes, one more than a 32-bit int can hold.
              o.bodyMemory = static_cast<std::size_t>(config.bodyMemoryMb) * 1024 * 1024;
              return o;
          }(),
          [this](HttpRequest &req, HttpServer::Reply reply) { route(req, std::move(reply)); },
          [this](const HttpRequest &req) { return bodyLimit(req); },
          config.quiet ? HttpServer::Logger()
                       : HttpServer::Logger([](const HttpRequest &req, int status) {
                             // With `quiet` the Logger is left empty, and the server tests for
                             // that before it calls.
                             Log::line("Http", req.method + " " + safePathForLog(req.path) + " " +
                                                   std::to_string(status));
                         })),
      clients_([&config] {
          std::vector<ClientAddress::Network> proxies;
          for (const auto &proxy : config.trustedProxies)
              if (const auto network = ClientAddress::parseNetwork(proxy))
                  proxies.push_back(*network);
          return proxies;
      }()),
      mailLimiter_(static_cast<std::size_t>(config.mailLimit), std::chrono::hours(1))
{
}

std::string HttpApp::clientKey(const HttpRequest &req) const
{
    // Proxies may add a header line each, so all of them are collected in the order received;
    // HttpRequest::header() would give just the first.
    std::vector<std::string> forwarded;
    for (const auto &[name, value] : req.headers)
        if (::strcasecmp(name.c_str(), "X-Forwarded-For") == 0)
            forwarded.push_back(value);
    return ClientAddress::limitKey(clients_.of(req.remoteAddr, forwarded));
}

bool HttpApp::bind()
{
    // The server returns the port it really got, which matters when port 0 lets the system choose,
    // and -1 on failure.
    port_ = server_.bind(config_.host, config_.port);
    return port_ > 0;
}

std::string HttpApp::url() const
{
    const bool v6 = config_.host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + config_.host + "]" : config_.host) + ":" + std::to_string(port_) + config_.base;
}

bool HttpApp::run()
{
    // Fails without a listening socket, so bind() must have succeeded first. wait() also does the
    // shutdown, on this thread.
    if (!server_.start())
        return false;
    server_.wait();
    return true;
}

// Sets the stop flag and returns at once; run() returns later, when requests still parked have
// been given time to finish.
void HttpApp::stop() { server_.stop(); }

std::string HttpApp::publicBase(const HttpRequest &req) const
{
    if (!config_.publicUrl.empty())
        return config_.publicUrl;
    std::string host = req.header("Host");
    // Host is the client's own text and ends up in a reply, so just the characters of names, ports
    // and bracketed IPv6 addresses pass: "example.org:8080" is used, while "a/b" or an empty value
    // falls back to url().
    bool fit = !host.empty() && host.size() <= 255;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == ':' || c == '[' || c == ']'))
            fit = false;
    if (!fit)
        return url();
    return "http://" + host + config_.base;
}

// The route with the empty path fits every path, so it must stay last; placed earlier it would
// hide the routes after it. The GET routes have a body limit of 0 and keep no body.
std::vector<HttpApp::Route> HttpApp::routes()
{
    // In order: the first route whose method and path fit takes the request; the static
    // folder takes every other GET under the base.
    return {
        {"GET", "xml/", 0, sync(&HttpApp::document)},
        {"GET", "wufoo/wufoo_data.php", 0, sync(&HttpApp::pollData)},
        {"GET", "wufoo/wufoo_answers.php", 0, sync(&HttpApp::pollAnswers)},
        {"POST", "wufoo/wufoo_submit.php", maxVote,
         // answered once the vote is committed
         [this](const HttpRequest &req, const std::string &, HttpServer::Reply reply) {
             // The reply is handed on instead of being called here, so this handler can return
             // while the connection waits.
             submitVote(req, std::move(reply));
         }},
        {"POST", "php/upload.php", maxBody, sync(&HttpApp::upload)},
        {"POST", "php/send.php", maxForm, sync(&HttpApp::sendMail)},
        {"GET", "vimeo/video_list.php", 0, sync(&HttpApp::videoList)},
        {"GET", "media/", 0, sync(&HttpApp::mediaFile)},
        {"GET", "healthz", 0, sync(&HttpApp::healthz)},
        {"GET", "", 0, sync(&HttpApp::staticFile)},
    };
}

// Adapts a member function to the Handler type. The reply is sent before the adapter returns, and
// a handler that throws has sent nothing.
HttpApp::Handler HttpApp::sync(void (HttpApp::*handler)(const HttpRequest &, const std::string &, HttpResponse &))
{
    return [this, handler](const HttpRequest &req, const std::string &tail, HttpServer::Reply reply) {
        HttpResponse res;
        (this->*handler)(req, tail, res);
        reply(std::move(res));
    };
}

// Works in two passes: the first settles which path the request means, the second which methods
// that path has. The returned route points into routes_, which must therefore not change after
// construction.
HttpApp::Match HttpApp::find(const HttpRequest &req) const
{
    const std::string &base = config_.base;
    // A path outside the base gives an empty match, which route() tells from a wrong method by the
    // empty `allow`.
    if (req.path.compare(0, base.size(), base) != 0)
        return {};
    const std::string_view rest = std::string_view(req.path).substr(base.size());
    // HEAD is looked up as GET, so it needs no routes of its own.
    const std::string_view method = req.method == "HEAD" ? std::string_view("GET") : std::string_view(req.method);
    auto fits = [rest](std::string_view path) {
        const bool prefix = path.empty() || path.back() == '/';
        // A path ending in "/" fits as a prefix, others must be equal: "xml/" takes "xml/a.xml",
        // but "healthz" does not take "healthz/x", which goes on to the static route.
        return prefix ? rest.starts_with(path) : rest == path;
    };
    // The first route whose path fits names the resource; its routes give the methods.
    const Route *resource = nullptr;
    for (const Route &route : routes_)
        if (fits(route.path)) {
            // Stopping at the first fitting path keeps a wrong method from falling through to the
            // static route: POST to "healthz" gets 405 with "GET, HEAD".
            resource = &route;
            break;
        }
    if (!resource)
        return {};
    Match match;
    for (const Route &route : routes_) {
        if (route.path != resource->path)
            continue;
        // The loop goes on after a match so that `allow` lists the methods of every route with
        // this path.
        match.allow += std::string(match.allow.empty() ? "" : ", ") +
                       (route.method == "GET" ? "GET, HEAD" : std::string(route.method));
        if (route.method == method && !match.route) {
            match.route = &route;
            const bool prefix = route.path.empty() || route.path.back() == '/';
            // The tail is what follows a prefix: "xml/a.xml" leaves "a.xml". For an exact path the
            // start equals the length of `rest`, which substr() permits, and the tail is empty.
            match.tail = std::string(rest.substr(prefix ? route.path.size() : rest.size()));
        }
    }
    return match;
}

// Called before the body is read, with the same method and path that route() sees later, so both
// find the same route. Without a route the limit is 0 and no body is kept.
std::size_t HttpApp::bodyLimit(const HttpRequest &req) const
{
    const Match match = find(req);
    return match.route ? match.route->bodyLimit : 0;
}

// Runs on the server's threads, possibly on several at once; the route table is just read here.
// What a handler changes in shared members needs its own locking.
void HttpApp::route(HttpRequest &req, HttpServer::Reply reply)
{
    try {
        const Match match = find(req);
        if (!match.route) {
            HttpResponse res;
            // The static route fits every path under the base, so `allow` is empty just for paths
            // outside it.
            if (match.allow.empty()) {
                notFound(res);
            } else if (isStandardMethod(req.method)) {
                res.set(405, "Method not allowed\n");
                // HTTP requires a 405 reply to name the permitted methods in Allow.
                res.headers.emplace_back("Allow", match.allow);
            } else {
                res.set(501, "Not implemented\n"); // a method HTTP does not define
            }
            reply(std::move(res));
            return;
        }
        match.route->handler(req, match.tail, std::move(reply));
    } catch (const std::exception &e) {
        Log::line("Http", "internal error on " + req.method + " " + safePathForLog(req.path) + ": " + e.what());
        HttpResponse res;
        res.set(500, "Internal server error\n");
        reply(std::move(res));
    }
}

void HttpApp::document(const HttpRequest &, const std::string &name, HttpResponse &res)
{
    if (!name.ends_with(".xml")) {
        notFound(res);
        return;
    }
    // The suffix test above guarantees at least four characters, so the subtraction cannot wrap:
    // "news.xml" reads the document "news".
    const auto data = stores_.documents.read(name.substr(0, name.size() - 4));
    if (!data) {
        notFound(res);
        return;
    }
    // With "no-cache" a client may keep a copy but has to ask again before using it.
    res.headers.emplace_back("Cache-Control", "no-cache");
    res.set(200, *data, xmlType);
}

void HttpApp::pollData(const HttpRequest &, const std::string &, HttpResponse &res)
{
    const auto poll = stores_.polls.current();
    // Without a current poll the question is a 404, while pollAnswers() replies 200 with an empty
    // document.
    if (!poll) {
        notFound(res);
        return;
    }
    res.headers.emplace_back("Cache-Control", "no-store");
    res.set(200, PollXml::questionDocument(*poll), xmlType);
}

void HttpApp::pollAnswers(const HttpRequest &, const std::string &, HttpResponse &res)
{
    const auto poll = stores_.polls.current();
    if (!poll) {
        res.set(200, PollXml::emptyAnswers(), xmlType);
        return;
    }
    // The counts are read now; the document is written from them while the client reads, so a
    // slow reader holds no database snapshot (which would keep the write-ahead log from starting
    // over) and no connection of its own.
    auto stream = std::make_shared<AnswersStream>(poll->cy.answers, stores_.polls.results(poll->id));
    res.headers.emplace_back("Cache-Control", "no-store");
    res.contentType = xmlType;
    // A known size makes the server send Content-Length instead of chunks, so it has to equal the
    // sum of the pieces that next() returns.
    res.streamSize = stream->size();
    // The lambda shares ownership of the stream, which must live on after this handler returns,
    // for as long as the server pulls pieces from it.
    res.stream = [stream]() { return stream->next(); };
}

void HttpApp::videoList(const HttpRequest &req, const std::string &, HttpResponse &res)
{
    res.headers.emplace_back("Cache-Control", "no-store");
    // Without publicUrl the base follows the request's Host header, so clients using different
    // host names may get different documents.
    res.set(200, VideoFeed::json(stores_.videos.list(), publicBase(req)), "application/json; charset=utf-8");
}

void HttpApp::mediaFile(const HttpRequest &, const std::string &name, HttpResponse &res)
{
    // The path arrives decoded, so "%2e%2e%2f" is "../" by now. The check comes before the name is
    // joined to the folder, because it turns down every slash and any second dot.
    if (!Files::isGeneratedFileName(name)) {
        notFound(res);
        return;
    }
    const auto path = stores_.folder.media() / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        notFound(res);
        return;
    }
    // Just the path is set here. The server opens the file when it sends the reply, and answers
    // 404 itself if the file has gone by then.
    res.file = path;
    res.contentType = StaticFiles::mediaTypeOf(name);
}

void HttpApp::staticFile(const HttpRequest &, const std::string &rest, HttpResponse &res)
{
    const auto path = stores_.statics.resolve(rest);
    if (!path) {
        notFound(res);
        return;
    }
    res.headers.emplace_back("Cache-Control", "no-cache");
    res.file = *path;
    // The type is taken from the resolved path and not from `rest`, because the resolved file is
    // the one sent.
    res.contentType = StaticFiles::mediaTypeOf(path->filename().string());
}

void HttpApp::healthz(const HttpRequest &, const std::string &, HttpResponse &res)
{
    // A stored "ok" would hide a later failure from whoever asks.
    res.headers.emplace_back("Cache-Control", "no-store");
    std::string why;
    if (stores_.health.healthy(why)) {
        res.set(200, "ok", "text/plain; charset=utf-8");
        return;
    }
    Log::line("Health", "unhealthy: " + why);
    res.set(503, "unavailable", "text/plain; charset=utf-8");
}

// Replies with "1" for a stored vote and "0" for a refused one. Refusals found in the request
// itself are answered at once, the others from the callback given to submit().
void HttpApp::submitVote(const HttpRequest &req, HttpServer::Reply reply)
{
    // Capturing `reply` by reference is enough because this lambda is called only before the
    // function returns.
    auto refuse = [&reply](int status, const char *why) {
        Log::line("Poll", std::string("vote refused: ") + why);
        HttpResponse res;
        res.set(status, "0");
        reply(std::move(res));
    };
    if (req.isMultipart())
        return refuse(400, "a multipart body, not a URL-encoded form");
    // This test has to come before parsing: a body past its limit has been emptied and would be
    // reported as having no answer field.
    if (req.bodyTooLong)
        return refuse(413, "body too long");
    std::map<std::string, std::string> fields;
    // Just the presence of the field is tested, so an empty answer goes on to the writer, whose
    // result decides.
    if (!TextCodec::parseForm(req.body, fields) || !fields.count("answer"))
        return refuse(400, "no answer field");
    // The callback may run after this function has returned, so it copies `reply` and does not
    // touch `req`; the answer and the client key are passed along as values.
    stores_.votes.submit(std::move(fields["answer"]), clientKey(req), [reply](PollStore::VoteResult result, std::exception_ptr error) {
        HttpResponse res;
        if (error) {
            std::string what = "unknown error";
            try {
                // An exception_ptr shows its message only when rethrown; what is not a
                // std::exception is logged as "unknown error".
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                what = e.what();
            } catch (...) {
            }
            Log::line("Http", "internal error on a vote: " + what);
            res.set(500, "Internal server error\n");
        } else if (result == PollStore::VoteResult::Stored) {
            res.set(200, "1");
        } else if (result == PollStore::VoteResult::TooMany) {
            res.set(429, "0"); // the writer logs these a minute at a time
        } else {
            Log::line("Poll", result == PollStore::VoteResult::UnknownAnswer
                                  ? "vote refused: not a Welsh label of the current poll"
                                  : "vote refused: there is no poll");
            res.set(400, "0");
        }
        reply(std::move(res));
    });
}

void HttpApp::upload(const HttpRequest &req, const std::string &, HttpResponse &res)
{
    // The type is tested before the length, so an oversized body of another type gets 400 and not
    // 413.
    if (!req.isMultipart()) {
        Log::line("Upload", "refused: not a multipart body");
        res.set(400, "error=not_multipart", formType);
        return;
    }
    if (req.bodyTooLong) {
        Log::line("Upload", "refused: the request is larger than " + std::to_string(maxBody) + " bytes");
        res.set(413, "error=too_big", formType);
        return;
    }
    const auto read = MultipartReader::read(req.body, MultipartReader::boundaryOf(req.header("Content-Type")));
    if (read.outcome != MultipartReader::Outcome::Read || read.parts.empty()) {
        Log::line("Upload", read.outcome == MultipartReader::Outcome::TooManyParts      ? "refused: too many parts"
                            : read.outcome == MultipartReader::Outcome::PartWithoutName ? "refused: a part without a field name"
                                                                                        : "refused: malformed multipart body");
        res.set(400, "error=malformed", formType);
        return;
    }
    // Picks the one part that is the file. Parts without a file name count as ordinary fields, so
    // a field plus a file is accepted, while two files leave `withName` at 2 and are refused.
    const MultipartReader::Part *file = nullptr;
    int withName = 0;
    for (const auto &part : read.parts)
        if (!part.fileName.empty()) {
            file = &part;
            ++withName;
        }
    // A single part without a file name is taken as the file; with two or more such parts `file`
    // stays null and the upload is refused.
    if (withName == 0 && read.parts.size() == 1)
        file = &read.parts.front();
    if (!file || withName > 1) {
        Log::line("Upload", "refused: not exactly one file part");
        res.set(400, "error=one_file", formType);
        return;
    }
    const std::string data(file->data);
    // The limit is exclusive: a file of exactly maxSize bytes is refused. The size comes first, so
    // check() does not run on data that is too big.
    const auto refusal = data.size() >= UploadStore::maxSize ? UploadStore::Refusal::TooBig : UploadStore::check(data);
    switch (refusal) {
    case UploadStore::Refusal::None:
        break;
    case UploadStore::Refusal::Empty:
        Log::line("Upload", "refused: empty file");
        res.set(400, "error=empty", formType);
        return;
    case UploadStore::Refusal::TooBig:
        Log::line("Upload", "refused: " + std::to_string(data.size()) + " bytes, the limit is below " +
                                std::to_string(UploadStore::maxSize));
        res.set(413, "error=too_big", formType);
        return;
    case UploadStore::Refusal::NotJpeg:
        Log::line("Upload", "refused: not a JPEG picture");
        res.set(415, "error=not_jpeg", formType);
        return;
    }
    const std::string name = stores_.uploads.store(data);
    Log::line("Upload", "stored " + name + " (" + std::to_string(data.size()) + " bytes)");
    res.set(200, "fileName=" + TextCodec::formEncode(name), formType);
}

void HttpApp::sendMail(const HttpRequest &req, const std::string &, HttpResponse &res)
{
    if (req.isMultipart()) {
        Log::line("Mail", "refused: a multipart body, not a URL-encoded form");
        res.set(400, "0");
        return;
    }
    // An oversized body arrives empty, so it is turned away before parseForm() sees it.
    if (req.bodyTooLong) {
        Log::line("Mail", "refused: body too long");
        res.set(413, "0");
        return;
    }
    std::map<std::string, std::string> fields;
    if (!TextCodec::parseForm(req.body, fields)) {
        Log::line("Mail", "refused: not a URL-encoded form");
        res.set(400, "0");
        return;
    }
    auto form = MailForm::read(fields, stores_.uploads);
    if (!form.accepted) {
        Log::line("Mail", "refused: " + form.refusal);
        res.set(400, "0");
        return;
    }
    // The limiter is asked only after the form has been accepted, so refused forms do not use up
    // the client's hourly allowance.
    if (!mailLimiter_.allow(clientKey(req))) {
        Log::line("Mail", "refused: this client has sent " + std::to_string(config_.mailLimit) +
                              " mails in the last hour");
        res.set(429, "0");
        return;
    }
    // Read before the move on the next line, which may leave the attachment empty.
    const bool attached = !form.mail.attachment.empty();
    const auto id = stores_.mail.enqueue(std::move(form.mail));
    Log::line("Mail", "queued mail #" + std::to_string(id) + (attached ? " with a picture" : ""));
    // The mail is queued before the sender is woken, so that the sender can find it. Without a
    // relay there is no sender, and the mail just stays queued.
    if (stores_.sender)
        stores_.sender->wake();
    // "1" means queued, not delivered: the reply does not wait for the sender.
    res.set(200, "1");
}

} // namespace bramble
