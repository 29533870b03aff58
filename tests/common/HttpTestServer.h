#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// A real HTTP server on 127.0.0.1 (a free port), on a thread of its own, for tests of online
// behaviour. Paths answer with fixed replies or handlers; requests are counted per path. In
// silent mode every request is accepted and never answered (until the server stops).
class HttpTestServer
{
public:
    struct Request
    {
        std::string method;
        std::string path;
        std::string query;  // the raw text after "?", empty when none
        std::string body;
        std::string contentType;
        // Multipart form parts by field name: file name, media type and content.
        struct Part
        {
            std::string fileName;
            std::string contentType;
            std::string content;
        };
        std::map<std::string, Part> parts;
    };
    // How a reply is sent: whole; never (the request is held until the server stops); the
    // headers and then the body a byte every 200 ms, without end; the headers declaring
    // hugeBytes and then that many bytes as fast as the client reads; hugeBytes as fast as the
    // client reads in chunks, declaring no length (the body repeats `body`, if any).
    enum class Delivery { Whole, Silent, Trickle, Huge, Stream };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        std::string contentType = "text/xml";
        Delivery delivery = Delivery::Whole;
        qint64 hugeBytes = 0;
        std::string location{};  // a Location header (for a redirect), when not empty
    };
    using Handler = std::function<Reply(const Request &)>;

    HttpTestServer();
    ~HttpTestServer();

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/" + path
    QString url(const QString &path = {}) const;
    void stop();

    // Replies to GET and POST of path (without query).
    void setReply(const std::string &path, const QByteArray &body, int status = 200,
                  const std::string &contentType = "text/xml");
    void setHandler(const std::string &path, Handler handler);
    void setDelivery(const std::string &path, Delivery delivery, qint64 hugeBytes = 0);
    bool isStopping() const;
    void removePath(const std::string &path);
    void setSilent(bool silent);

    int requestCount(const std::string &path) const;
    // Body bytes handed to the network for path so far (Trickle, Huge and Stream replies).
    qint64 bytesSent(const std::string &path) const;
    int totalRequests() const;
    std::vector<Request> requests() const;
    void clearCounts();

private:
    Reply handle(const Request &request);
    void countSent(const std::string &path, qint64 bytes);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::string, Handler> m_handlers;
    std::vector<Request> m_requests;
    std::map<std::string, qint64> m_sent;
    bool m_silent = false;
    bool m_stopping = false;
};
