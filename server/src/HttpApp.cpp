#include "HttpApp.h"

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
#include "VoteCursor.h"
#include "VoteWriter.h"

#include <chrono>
#include <exception>
#include <map>
#include <memory>

namespace bramble {

namespace {

const char *const xmlType = "text/xml; charset=utf-8";
const char *const formType = "application/x-www-form-urlencoded";

void notFound(HttpResponse &res) { res.set(404, "Not found\n"); }

std::string safePathForLog(const std::string &path)
{
    if (path.find('@') != std::string::npos)
        return "(a path holding \"@\")";
    return TextCodec::forLog(path);
}

} // namespace

HttpApp::HttpApp(const ServeConfig &config, Stores stores)
    : config_(config), stores_(stores),
      server_(
          [&config] {
              HttpServer::Options o;
              o.threads = config.threads;
              o.maxBody = maxBody;
              return o;
          }(),
          [this](HttpRequest &req, HttpServer::Reply reply) { route(req, std::move(reply)); },
          [this](const HttpRequest &req) { return bodyLimit(req); },
          config.quiet ? HttpServer::Logger()
                       : HttpServer::Logger([](const HttpRequest &req, int status) {
                             Log::line("Http", req.method + " " + safePathForLog(req.path) + " " +
                                                   std::to_string(status));
                         })),
      mailLimiter_(static_cast<std::size_t>(config.mailLimit), std::chrono::hours(1))
{
}

bool HttpApp::bind()
{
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
    if (!server_.start())
        return false;
    server_.wait();
    return true;
}

void HttpApp::stop() { server_.stop(); }

std::string HttpApp::publicBase(const HttpRequest &req) const
{
    if (!config_.publicUrl.empty())
        return config_.publicUrl;
    std::string host = req.header("Host");
    bool fit = !host.empty() && host.size() <= 255;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == ':' || c == '[' || c == ']'))
            fit = false;
    if (!fit)
        return url();
    return "http://" + host + config_.base;
}

std::string HttpApp::rest(const HttpRequest &req) const
{
    const std::string &base = config_.base;
    return req.path.compare(0, base.size(), base) == 0 ? req.path.substr(base.size()) : std::string();
}

std::size_t HttpApp::bodyLimit(const HttpRequest &req) const
{
    if (req.method != "POST")
        return 0;
    const std::string r = rest(req);
    if (r == "wufoo/wufoo_submit.php")
        return maxVote;
    if (r == "php/send.php")
        return maxForm;
    if (r == "php/upload.php")
        return maxBody;
    return 0;
}

void HttpApp::route(HttpRequest &req, HttpServer::Reply reply)
{
    try {
        if (req.method == "POST" && rest(req) == "wufoo/wufoo_submit.php") {
            submitVote(req, std::move(reply)); // answered once the vote is committed
            return;
        }
        HttpResponse res;
        if (req.method == "GET" || req.method == "HEAD")
            routeGet(req, res);
        else if (req.method == "POST")
            routePost(req, res);
        else
            notFound(res);
        reply(std::move(res));
    } catch (const std::exception &e) {
        Log::line("Http", "internal error on " + req.method + " " + safePathForLog(req.path) + ": " + e.what());
        HttpResponse res;
        res.set(500, "Internal server error\n");
        reply(std::move(res));
    }
}

void HttpApp::routeGet(const HttpRequest &req, HttpResponse &res)
{
    const std::string &base = config_.base;
    if (req.path.compare(0, base.size(), base) != 0) {
        notFound(res);
        return;
    }
    const std::string rest = req.path.substr(base.size());
    if (rest.starts_with("xml/"))
        document(rest.substr(4), res);
    else if (rest == "wufoo/wufoo_data.php")
        pollData(res);
    else if (rest == "wufoo/wufoo_answers.php")
        pollAnswers(res);
    else if (rest == "vimeo/video_list.php")
        videoList(req, res);
    else if (rest.starts_with("media/"))
        mediaFile(rest.substr(6), res);
    else if (rest == "healthz")
        healthz(res);
    else
        staticFile(rest, res);
}

void HttpApp::routePost(const HttpRequest &req, HttpResponse &res)
{
    const std::string r = rest(req);
    if (r == "php/upload.php")
        upload(req, res);
    else if (r == "php/send.php")
        sendMail(req, res);
    else
        notFound(res);
}

void HttpApp::document(const std::string &rest, HttpResponse &res)
{
    if (!rest.ends_with(".xml")) {
        notFound(res);
        return;
    }
    const auto data = stores_.documents.read(rest.substr(0, rest.size() - 4));
    if (!data) {
        notFound(res);
        return;
    }
    res.headers.emplace_back("Cache-Control", "no-cache");
    res.set(200, *data, xmlType);
}

void HttpApp::pollData(HttpResponse &res)
{
    const auto poll = stores_.polls.current();
    if (!poll) {
        notFound(res);
        return;
    }
    res.headers.emplace_back("Cache-Control", "no-store");
    res.set(200, PollXml::questionDocument(*poll), xmlType);
}

void HttpApp::pollAnswers(HttpResponse &res)
{
    const auto poll = stores_.polls.current();
    if (!poll) {
        res.set(200, PollXml::emptyAnswers(), xmlType);
        return;
    }
    struct Stream {
        VoteCursor cursor;
        std::array<std::string, 3> entries;
        bool started = false;
        bool ended = false;
        Stream(const std::filesystem::path &db, std::int64_t pollId) : cursor(db, pollId) {}
    };
    auto stream = std::make_shared<Stream>(stores_.folder.database(), poll->id);
    for (int i = 0; i < 3; ++i)
        stream->entries[i] = PollXml::answersEntry(poll->cy.answers[i]);
    res.headers.emplace_back("Cache-Control", "no-store");
    res.contentType = xmlType;
    res.stream = [stream]() -> std::optional<std::string> {
        if (stream->ended)
            return std::nullopt;
        std::string chunk;
        if (!stream->started) {
            chunk = PollXml::answersHead();
            stream->started = true;
        }
        try {
            while (chunk.size() < 32 * 1024) {
                const auto choice = stream->cursor.next();
                if (!choice) {
                    chunk += PollXml::answersTail();
                    stream->ended = true;
                    return chunk;
                }
                if (*choice >= 1 && *choice <= 3)
                    chunk += stream->entries[static_cast<std::size_t>(*choice - 1)];
            }
        } catch (const std::exception &e) {
            Log::line("Http", std::string("answers stream cut short: ") + e.what());
            throw;
        }
        return chunk;
    };
}

void HttpApp::videoList(const HttpRequest &req, HttpResponse &res)
{
    res.headers.emplace_back("Cache-Control", "no-store");
    res.set(200, VideoFeed::json(stores_.videos.list(), publicBase(req)), "application/json; charset=utf-8");
}

void HttpApp::mediaFile(const std::string &name, HttpResponse &res)
{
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
    res.file = path;
    res.contentType = StaticFiles::mediaTypeOf(name);
}

void HttpApp::staticFile(const std::string &rest, HttpResponse &res)
{
    const auto path = stores_.statics.resolve(rest);
    if (!path) {
        notFound(res);
        return;
    }
    res.headers.emplace_back("Cache-Control", "no-cache");
    res.file = *path;
    res.contentType = StaticFiles::mediaTypeOf(path->filename().string());
}

void HttpApp::healthz(HttpResponse &res)
{
    res.headers.emplace_back("Cache-Control", "no-store");
    std::string why;
    if (stores_.health.healthy(why)) {
        res.set(200, "ok", "text/plain; charset=utf-8");
        return;
    }
    Log::line("Health", "unhealthy: " + why);
    res.set(503, "unavailable", "text/plain; charset=utf-8");
}

void HttpApp::submitVote(const HttpRequest &req, HttpServer::Reply reply)
{
    auto refuse = [&reply](int status, const char *why) {
        Log::line("Poll", std::string("vote refused: ") + why);
        HttpResponse res;
        res.set(status, "0");
        reply(std::move(res));
    };
    if (req.isMultipart())
        return refuse(400, "a multipart body, not a URL-encoded form");
    if (req.bodyTooLong)
        return refuse(413, "body too long");
    std::map<std::string, std::string> fields;
    if (!TextCodec::parseForm(req.body, fields) || !fields.count("answer"))
        return refuse(400, "no answer field");
    stores_.votes.submit(std::move(fields["answer"]), [reply](PollStore::VoteResult result, std::exception_ptr error) {
        HttpResponse res;
        if (error) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                what = e.what();
            } catch (...) {
            }
            Log::line("Http", "internal error on a vote: " + what);
            res.set(500, "Internal server error\n");
        } else if (result == PollStore::VoteResult::Stored) {
            res.set(200, "1");
        } else {
            Log::line("Poll", result == PollStore::VoteResult::UnknownAnswer
                                  ? "vote refused: not a Welsh label of the current poll"
                                  : "vote refused: there is no poll");
            res.set(400, "0");
        }
        reply(std::move(res));
    });
}

void HttpApp::upload(const HttpRequest &req, HttpResponse &res)
{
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
    const MultipartReader::Part *file = nullptr;
    int withName = 0;
    for (const auto &part : read.parts)
        if (!part.fileName.empty()) {
            file = &part;
            ++withName;
        }
    if (withName == 0 && read.parts.size() == 1)
        file = &read.parts.front();
    if (!file || withName > 1) {
        Log::line("Upload", "refused: not exactly one file part");
        res.set(400, "error=one_file", formType);
        return;
    }
    const std::string data(file->data);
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

void HttpApp::sendMail(const HttpRequest &req, HttpResponse &res)
{
    if (req.isMultipart()) {
        Log::line("Mail", "refused: a multipart body, not a URL-encoded form");
        res.set(400, "0");
        return;
    }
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
    if (!mailLimiter_.allow(req.remoteAddr)) {
        Log::line("Mail", "refused: this client has sent " + std::to_string(config_.mailLimit) +
                              " mails in the last hour");
        res.set(429, "0");
        return;
    }
    const bool attached = !form.mail.attachment.empty();
    const auto id = stores_.mail.enqueue(std::move(form.mail));
    Log::line("Mail", "queued mail #" + std::to_string(id) + (attached ? " with a picture" : ""));
    if (stores_.sender)
        stores_.sender->wake();
    res.set(200, "1");
}

} // namespace bramble
