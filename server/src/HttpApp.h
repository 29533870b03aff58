#pragma once
#include "HttpServer.h"
#include "RateLimiter.h"
#include "ServeConfig.h"

#include <string>

namespace bramble {

class DataFolder;
class DocumentStore;
class HealthCheck;
class MailQueue;
class MailSender;
class PollStore;
class StaticFiles;
class UploadStore;
class VideoStore;
class VoteWriter;

// The HTTP side of the content server: every exchange under the base path.
class HttpApp {
public:
    struct Stores {
        DataFolder &folder;
        DocumentStore &documents;
        PollStore &polls;
        VoteWriter &votes;
        UploadStore &uploads;
        MailQueue &mail;
        VideoStore &videos;
        StaticFiles &statics;
        MailSender *sender; // none without a relay
        HealthCheck &health;
    };

    // Largest request body (the upload and its multipart framing).
    static constexpr std::size_t maxBody = 2'600'000;
    // Largest URL-encoded form body, and the largest vote.
    static constexpr std::size_t maxForm = 64 * 1024;
    static constexpr std::size_t maxVote = 8192;

    HttpApp(const ServeConfig &config, Stores stores);

    // Binds the listening socket; false when it cannot. port() is then the real port.
    bool bind();
    int port() const { return port_; }
    // The base URL as it is printed: http://host:port/base/
    std::string url() const;
    // Serves until stop() (from another thread); false when serving could not start.
    bool run();
    void stop();

private:
    std::string rest(const HttpRequest &req) const; // the path below the base; empty outside it
    std::size_t bodyLimit(const HttpRequest &req) const;
    void route(HttpRequest &req, HttpServer::Reply reply);
    void routeGet(const HttpRequest &req, HttpResponse &res);
    void routePost(const HttpRequest &req, HttpResponse &res);
    void document(const std::string &rest, HttpResponse &res);
    void pollData(HttpResponse &res);
    void pollAnswers(HttpResponse &res);
    void videoList(const HttpRequest &req, HttpResponse &res);
    void mediaFile(const std::string &name, HttpResponse &res);
    void staticFile(const std::string &rest, HttpResponse &res);
    void healthz(HttpResponse &res);
    void submitVote(const HttpRequest &req, HttpServer::Reply reply);
    void upload(const HttpRequest &req, HttpResponse &res);
    void sendMail(const HttpRequest &req, HttpResponse &res);
    std::string publicBase(const HttpRequest &req) const;

    ServeConfig config_;
    Stores stores_;
    HttpServer server_;
    RateLimiter mailLimiter_;
    int port_ = -1;
};

} // namespace bramble
