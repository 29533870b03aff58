#pragma once
#include "ClientAddress.h"
#include "HttpServer.h"
#include "RateLimiter.h"
#include "ServeConfig.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    // One exchange: the method (a GET route answers HEAD too), the path below the base (ending
    // in "/" or empty: every path under it, the rest going to the handler), the largest body
    // read for it, and the handler, which answers through the reply now or later.
    using Handler = std::function<void(const HttpRequest &, const std::string &tail, HttpServer::Reply)>;
    struct Route {
        std::string_view method;
        std::string_view path;
        std::size_t bodyLimit = 0;
        Handler handler;
    };
    struct Match {
        const Route *route = nullptr; // none when the method is not allowed there
        std::string tail;
        std::string allow; // the methods the path takes ("GET, HEAD"); empty outside the base
    };
    std::vector<Route> routes();
    // A handler that answers at once by filling in a response.
    Handler sync(void (HttpApp::*handler)(const HttpRequest &, const std::string &, HttpResponse &));
    Match find(const HttpRequest &req) const;

    std::size_t bodyLimit(const HttpRequest &req) const;
    void route(HttpRequest &req, HttpServer::Reply reply);
    void document(const HttpRequest &req, const std::string &name, HttpResponse &res);
    void pollData(const HttpRequest &req, const std::string &, HttpResponse &res);
    void pollAnswers(const HttpRequest &req, const std::string &, HttpResponse &res);
    void videoList(const HttpRequest &req, const std::string &, HttpResponse &res);
    void mediaFile(const HttpRequest &req, const std::string &name, HttpResponse &res);
    void staticFile(const HttpRequest &req, const std::string &rest, HttpResponse &res);
    void healthz(const HttpRequest &req, const std::string &, HttpResponse &res);
    void submitVote(const HttpRequest &req, HttpServer::Reply reply);
    void upload(const HttpRequest &req, const std::string &, HttpResponse &res);
    void sendMail(const HttpRequest &req, const std::string &, HttpResponse &res);
    std::string publicBase(const HttpRequest &req) const;
    // The key the request's client is counted under by the per-client limits.
    std::string clientKey(const HttpRequest &req) const;

    ServeConfig config_;
    Stores stores_;
    std::vector<Route> routes_;
    HttpServer server_;
    ClientAddress clients_;
    RateLimiter mailLimiter_;
    int port_ = -1;
};

} // namespace bramble
