#include "HttpApp.h"

#include "DataFolder.h"
#include "DocumentStore.h"
#include "Files.h"
#include "Log.h"
#include "MailForm.h"
#include "MailQueue.h"
#include "MailSender.h"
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
#include <fstream>
#include <map>
#include <memory>
#include <sys/socket.h>
#include <thread>

namespace bramble {

namespace {

const char *const xmlType = "text/xml; charset=utf-8";
const char *const textType = "text/plain; charset=utf-8";
const char *const formType = "application/x-www-form-urlencoded";

void notFound(httplib::Response &res)
{
    res.status = 404;
    res.set_content("Not found\n", textType);
}

// Reads a request body of at most `limit` bytes. A longer body is read to its end and dropped,
// so the connection stays in step; `tooLong` tells.
bool readBody(const httplib::ContentReader &reader, std::size_t limit, std::string &body, bool &tooLong)
{
    tooLong = false;
    return reader([&](const char *data, std::size_t n) {
        if (!tooLong && body.size() + n <= limit)
            body.append(data, n);
        else {
            tooLong = true;
            body.clear();
        }
        return true;
    });
}

void drain(const httplib::ContentReader &reader)
{
    std::string ignored;
    bool tooLong = false;
    readBody(reader, 0, ignored, tooLong);
}

void reply(httplib::Response &res, int status, const std::string &body, const char *type = textType)
{
    res.status = status;
    res.set_content(body, type);
}

// A file from disk, streamed, with ranges (a video player asks for them).
void serveFile(httplib::Response &res, const std::filesystem::path &path, const std::string &type)
{
    auto in = std::make_shared<std::ifstream>(path, std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!*in || ec) {
        notFound(res);
        return;
    }
    res.set_content_provider(static_cast<std::size_t>(size), type,
                             [in](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                 char buffer[65536];
                                 in->clear();
                                 in->seekg(static_cast<std::streamoff>(offset));
                                 const std::size_t want = std::min(length, sizeof buffer);
                                 in->read(buffer, static_cast<std::streamsize>(want));
                                 const auto got = static_cast<std::size_t>(in->gcount());
                                 if (got == 0)
                                     return false;
                                 return sink.write(buffer, got);
                             });
}

std::string safePathForLog(const std::string &path)
{
    if (path.find('@') != std::string::npos)
        return "(a path holding \"@\")";
    return TextCodec::forLog(path);
}

} // namespace

HttpApp::HttpApp(const ServeConfig &config, Stores stores)
    : config_(config), stores_(stores),
      mailLimiter_(static_cast<std::size_t>(config.mailLimit), std::chrono::hours(1))
{
    server_.set_tcp_nodelay(true);
    const std::size_t threads = static_cast<std::size_t>(config_.threads);
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_.set_payload_max_length(maxBody);
    // SO_REUSEADDR only: the library's default SO_REUSEPORT would let a second server bind the
    // same port and silently take half of the connections.
    server_.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Short waits: an idle keep-alive connection or a silent client holds a request thread, and
    // a graceful shutdown waits for them.
    server_.set_read_timeout(5, 0);
    server_.set_write_timeout(10, 0);
    server_.set_keep_alive_timeout(2);
    server_.set_keep_alive_max_count(1000);
    server_.Get(".*", [this](const httplib::Request &req, httplib::Response &res) { routeGet(req, res); });
    server_.Post(".*", [this](const httplib::Request &req, httplib::Response &res,
                              const httplib::ContentReader &reader) { routePost(req, res, reader); });
    server_.set_exception_handler([](const httplib::Request &req, httplib::Response &res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
            if (ep)
                std::rethrow_exception(ep);
        } catch (const std::exception &e) {
            what = e.what();
        } catch (...) {
        }
        Log::line("Http", "internal error on " + req.method + " " + safePathForLog(req.path) + ": " + what);
        res.status = 500;
        res.set_content("Internal server error\n", textType);
    });
    if (!config_.quiet) {
        server_.set_logger([](const httplib::Request &req, const httplib::Response &res) {
            Log::line("Http", req.method + " " + safePathForLog(req.path) + " " + std::to_string(res.status));
        });
    }
}

bool HttpApp::bind()
{
    if (config_.port == 0) {
        port_ = server_.bind_to_any_port(config_.host);
    } else {
        port_ = server_.bind_to_port(config_.host, config_.port) ? config_.port : -1;
    }
    if (port_ <= 0)
        return false;
    server_.raiseBacklog(1024);
    return true;
}

std::string HttpApp::url() const
{
    const bool v6 = config_.host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + config_.host + "]" : config_.host) + ":" + std::to_string(port_) + config_.base;
}

void HttpApp::run()
{
    server_.listen_after_bind();
    finished_ = true;
}

void HttpApp::stop()
{
    // A signal may come between bind() and run(): wait for the accept loop, which stop() ends.
    for (int i = 0; i < 1000 && !server_.is_running() && !finished_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server_.stop();
}

std::string HttpApp::publicBase(const httplib::Request &req) const
{
    if (!config_.publicUrl.empty())
        return config_.publicUrl;
    std::string host = req.get_header_value("Host");
    bool fit = !host.empty() && host.size() <= 255;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == ':' || c == '[' || c == ']'))
            fit = false;
    if (!fit)
        return url();
    return "http://" + host + config_.base;
}

void HttpApp::routeGet(const httplib::Request &req, httplib::Response &res)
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
    else
        staticFile(rest, res);
}

void HttpApp::routePost(const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader)
{
    const std::string &base = config_.base;
    const std::string rest =
        req.path.compare(0, base.size(), base) == 0 ? req.path.substr(base.size()) : std::string();
    if (rest == "wufoo/wufoo_submit.php")
        submitVote(reader, res);
    else if (rest == "php/upload.php")
        upload(req, reader, res);
    else if (rest == "php/send.php")
        sendMail(req, reader, res);
    else {
        drain(reader);
        notFound(res);
    }
}

void HttpApp::document(const std::string &rest, httplib::Response &res)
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
    res.set_header("Cache-Control", "no-cache");
    res.set_content(*data, xmlType);
}

void HttpApp::pollData(httplib::Response &res)
{
    const auto poll = stores_.polls.current();
    if (!poll) {
        notFound(res);
        return;
    }
    const std::string xml = PollXml::questionDocument(*poll);
    res.set_header("Cache-Control", "no-store");
    res.set_content(xml, xmlType);
}

void HttpApp::pollAnswers(httplib::Response &res)
{
    const auto poll = stores_.polls.current();
    if (!poll) {
        res.set_content(PollXml::emptyAnswers(), xmlType);
        return;
    }
    struct Stream {
        VoteCursor cursor;
        std::array<std::string, 3> entries;
        bool started = false;
        Stream(const std::filesystem::path &db, std::int64_t pollId) : cursor(db, pollId) {}
    };
    auto stream = std::make_shared<Stream>(stores_.folder.database(), poll->id);
    for (int i = 0; i < 3; ++i)
        stream->entries[i] = PollXml::answersEntry(poll->cy.answers[i]);
    res.set_header("Cache-Control", "no-store");
    res.set_chunked_content_provider(xmlType, [stream](std::size_t, httplib::DataSink &sink) {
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
                    if (!sink.write(chunk.data(), chunk.size()))
                        return false;
                    sink.done();
                    return true;
                }
                if (*choice >= 1 && *choice <= 3)
                    chunk += stream->entries[static_cast<std::size_t>(*choice - 1)];
            }
        } catch (const std::exception &e) {
            Log::line("Http", std::string("answers stream cut short: ") + e.what());
            return false;
        }
        return sink.write(chunk.data(), chunk.size());
    });
}

void HttpApp::videoList(const httplib::Request &req, httplib::Response &res)
{
    const std::string json = VideoFeed::json(stores_.videos.list(), publicBase(req));
    res.set_header("Cache-Control", "no-store");
    res.set_content(json, "application/json; charset=utf-8");
}

void HttpApp::mediaFile(const std::string &name, httplib::Response &res)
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
    serveFile(res, path, StaticFiles::mediaTypeOf(name));
}

void HttpApp::staticFile(const std::string &rest, httplib::Response &res)
{
    const auto path = stores_.statics.resolve(rest);
    if (!path) {
        notFound(res);
        return;
    }
    res.set_header("Cache-Control", "no-cache");
    serveFile(res, *path, StaticFiles::mediaTypeOf(path->filename().string()));
}

void HttpApp::submitVote(const httplib::ContentReader &reader, httplib::Response &res)
{
    std::string body;
    bool tooLong = false;
    if (!readBody(reader, 8192, body, tooLong) || tooLong) {
        Log::line("Poll", "vote refused: body too long");
        reply(res, 413, "0");
        return;
    }
    std::map<std::string, std::string> fields;
    if (!TextCodec::parseForm(body, fields) || !fields.count("answer")) {
        Log::line("Poll", "vote refused: no answer field");
        reply(res, 400, "0");
        return;
    }
    switch (stores_.votes.vote(fields["answer"])) {
    case PollStore::VoteResult::Stored:
        reply(res, 200, "1");
        return;
    case PollStore::VoteResult::UnknownAnswer:
        Log::line("Poll", "vote refused: not a Welsh label of the current poll");
        reply(res, 400, "0");
        return;
    case PollStore::VoteResult::NoPoll:
        Log::line("Poll", "vote refused: there is no poll");
        reply(res, 400, "0");
        return;
    }
}

void HttpApp::upload(const httplib::Request &req, const httplib::ContentReader &reader, httplib::Response &res)
{
    if (!req.is_multipart_form_data()) {
        drain(reader);
        Log::line("Upload", "refused: not a multipart body");
        reply(res, 400, "error=not_multipart", formType);
        return;
    }
    struct Part {
        std::string filename;
        std::string data;
        std::size_t size = 0;
    };
    std::vector<Part> parts;
    bool tooManyParts = false;
    bool noName = false;
    const bool ok = reader(
        [&](const httplib::MultipartFormData &header) {
            if (parts.size() >= 8) {
                tooManyParts = true;
                return false;
            }
            if (header.name.empty() && header.filename.empty()) {
                noName = true; // every part names its field (RFC 7578)
                return false;
            }
            parts.push_back({header.filename, {}, 0});
            return true;
        },
        [&](const char *data, std::size_t n) {
            if (parts.empty())
                return false;
            Part &part = parts.back();
            part.size += n;
            if (part.size < UploadStore::maxSize)
                part.data.append(data, n);
            else
                part.data.clear(); // too big: keep counting only
            return true;
        });
    if (!ok && req.get_header_value<std::uint64_t>("Content-Length") > maxBody) {
        Log::line("Upload", "refused: the request is larger than " + std::to_string(maxBody) + " bytes");
        reply(res, 413, "error=too_big", formType);
        return;
    }
    if (!ok || parts.empty()) {
        Log::line("Upload", tooManyParts ? "refused: too many parts"
                            : noName     ? "refused: a part without a field name"
                                         : "refused: malformed multipart body");
        reply(res, 400, "error=malformed", formType);
        return;
    }
    const Part *file = nullptr;
    int withName = 0;
    for (const auto &part : parts)
        if (!part.filename.empty()) {
            file = &part;
            ++withName;
        }
    if (withName == 0 && parts.size() == 1)
        file = &parts.front();
    if (!file || withName > 1) {
        Log::line("Upload", "refused: not exactly one file part");
        reply(res, 400, "error=one_file", formType);
        return;
    }
    const auto refusal = file->size >= UploadStore::maxSize ? UploadStore::Refusal::TooBig
                                                             : UploadStore::check(file->data);
    switch (refusal) {
    case UploadStore::Refusal::None:
        break;
    case UploadStore::Refusal::Empty:
        Log::line("Upload", "refused: empty file");
        reply(res, 400, "error=empty", formType);
        return;
    case UploadStore::Refusal::TooBig:
        Log::line("Upload", "refused: " + std::to_string(file->size) + " bytes, the limit is below " +
                                std::to_string(UploadStore::maxSize));
        reply(res, 413, "error=too_big", formType);
        return;
    case UploadStore::Refusal::NotJpeg:
        Log::line("Upload", "refused: not a JPEG picture");
        reply(res, 415, "error=not_jpeg", formType);
        return;
    }
    const std::string name = stores_.uploads.store(file->data);
    Log::line("Upload", "stored " + name + " (" + std::to_string(file->size) + " bytes)");
    reply(res, 200, "fileName=" + TextCodec::formEncode(name), formType);
}

void HttpApp::sendMail(const httplib::Request &req, const httplib::ContentReader &reader, httplib::Response &res)
{
    std::string body;
    bool tooLong = false;
    if (req.is_multipart_form_data()) {
        drain(reader);
        Log::line("Mail", "refused: a multipart body, not a URL-encoded form");
        reply(res, 400, "0");
        return;
    }
    if (!readBody(reader, maxForm, body, tooLong) || tooLong) {
        Log::line("Mail", "refused: body too long");
        reply(res, 413, "0");
        return;
    }
    std::map<std::string, std::string> fields;
    if (!TextCodec::parseForm(body, fields)) {
        Log::line("Mail", "refused: not a URL-encoded form");
        reply(res, 400, "0");
        return;
    }
    auto form = MailForm::read(fields, stores_.uploads);
    if (!form.accepted) {
        Log::line("Mail", "refused: " + form.refusal);
        reply(res, 400, "0");
        return;
    }
    if (!mailLimiter_.allow(req.remote_addr)) {
        Log::line("Mail", "refused: this client has sent " + std::to_string(config_.mailLimit) +
                              " mails in the last hour");
        reply(res, 429, "0");
        return;
    }
    const bool attached = !form.mail.attachment.empty();
    const auto id = stores_.mail.enqueue(std::move(form.mail));
    Log::line("Mail", "queued mail #" + std::to_string(id) + (attached ? " with a picture" : ""));
    if (stores_.sender)
        stores_.sender->wake();
    reply(res, 200, "1");
}

} // namespace bramble
