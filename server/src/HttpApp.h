#pragma once
#include "HttpServer.h"
#include "RateLimiter.h"
#include "ServeConfig.h"

#include <atomic>
#include <string>

namespace bramble {

class DataFolder;
class DocumentStore;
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
    };

    // Largest request body (the upload and its multipart framing).
    static constexpr std::size_t maxBody = 2'600'000;
    // Largest URL-encoded form body.
    static constexpr std::size_t maxForm = 64 * 1024;

    HttpApp(const ServeConfig &config, Stores stores);

    // Binds the listening socket; false when it cannot. port() is then the real port.
    bool bind();
    int port() const { return port_; }
    // The base URL as it is printed: http://host:port/base/
    std::string url() const;
    // Serves until stop() (from another thread).
    void run();
    void stop();

private:
    void routeGet(const httplib::Request &req, httplib::Response &res);
    void routePost(const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader);
    void document(const std::string &rest, httplib::Response &res);
    void pollData(httplib::Response &res);
    void pollAnswers(httplib::Response &res);
    void videoList(const httplib::Request &req, httplib::Response &res);
    void mediaFile(const std::string &name, httplib::Response &res);
    void staticFile(const std::string &rest, httplib::Response &res);
    void submitVote(const httplib::ContentReader &reader, httplib::Response &res);
    void upload(const httplib::Request &req, const httplib::ContentReader &reader, httplib::Response &res);
    void sendMail(const httplib::Request &req, const httplib::ContentReader &reader, httplib::Response &res);
    std::string publicBase(const httplib::Request &req) const;

    ServeConfig config_;
    Stores stores_;
    HttpServer server_;
    RateLimiter mailLimiter_;
    int port_ = -1;
    std::atomic<bool> finished_{false};
};

} // namespace bramble
