#pragma once
#include "HttpRequest.h"
#include "HttpResponse.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

struct MHD_Daemon;
struct MHD_Connection;

namespace bramble {

// The HTTP server under the content server, on libmicrohttpd in its epoll mode: a few threads
// serve every connection, so idle and slow clients hold no thread. What a client may send
// before its request is read is bounded: the head must fit a fixed buffer and arrive within
// `headDeadline`; a body longer than `maxBody` is read, dropped and refused.
class HttpServer {
public:
    // Sends the response of one request; call it once, from any thread, now or later.
    using Reply = std::function<void(HttpResponse)>;
    using Handler = std::function<void(HttpRequest &, Reply)>;
    // How much of a request's body the handler wants (the rest is read and dropped).
    using BodyLimit = std::function<std::size_t(const HttpRequest &)>;
    using Logger = std::function<void(const HttpRequest &, int status)>;

    struct Options {
        int threads = 4;
        std::size_t maxBody = 2'600'000;
        // A longer body is read and dropped up to this (the client then reads the refusal);
        // past it the connection is closed.
        std::size_t drainLimit = 64 * 1024 * 1024;
        std::size_t headBuffer = 64 * 1024; // per connection: the head and body pieces in flight
        std::chrono::seconds headDeadline{10};
        unsigned idleTimeoutSeconds = 10;
        unsigned maxConnections = 20000;
        // The room of every body in flight together (each set aside from its declared length
        // when its head arrives; past it the request gets 503), and the slowest a body may come
        // once the head's deadline has passed (bytes a second; 0: any).
        std::size_t bodyMemory = 256 * 1024 * 1024;
        std::size_t minBodyRate = 1000;
    };
    // Bodies up to this size count as forms and votes for the room kept apart for them.
    static constexpr std::size_t smallBody = 64 * 1024;

    HttpServer(Options options, Handler handler, BodyLimit bodyLimit, Logger logger);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Binds host:port (0 for any free port); the real port, or -1 when it cannot.
    int bind(const std::string &host, int port);
    // Starts serving on the bound socket; false when the library refuses.
    bool start();
    // Blocks until stop() (from any thread, a signal handler's thread too).
    void wait();
    void stop();

    struct Request; // one request in flight (HttpServer.cpp)
    struct Peer;    // one open connection

private:
    friend struct HttpServerCallbacks;
    void sweep();
    bool reserveBody(std::size_t size, bool large);
    void releaseBody(std::size_t size, bool large);

    Options options_;
    Handler handler_;
    BodyLimit bodyLimit_;
    Logger logger_;
    int listenFd_ = -1;
    MHD_Daemon *daemon_ = nullptr;

    std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
    std::unordered_set<Peer *> peers_; // for the head deadline
    std::atomic<int> suspended_{0};
    std::atomic<std::size_t> bodyBytes_{0};
    std::atomic<std::size_t> largeBodyBytes_{0};
    std::thread sweeper_;
};

} // namespace bramble
