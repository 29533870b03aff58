#include "HttpServer.h"

#include "RequestHead.h"
#include "TextCodec.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bramble {

namespace {
using Clock = std::chrono::steady_clock;

std::optional<std::uint64_t> number(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// One "bytes=FIRST-LAST", "bytes=FIRST-" or "bytes=-SUFFIX" range of a file of `size` bytes.
// False for a set of ranges or what is not a range: the whole file is sent then.
bool singleRange(const std::string &header, std::uint64_t size, std::uint64_t &first, std::uint64_t &last,
                 bool &unsatisfiable)
{
    unsatisfiable = false;
    if (!header.starts_with("bytes=") || header.find(',') != std::string::npos)
        return false;
    const std::string_view spec = std::string_view(header).substr(6);
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos)
        return false;
    const auto a = spec.substr(0, dash), b = spec.substr(dash + 1);
    if (a.empty()) {
        const auto suffix = number(b);
        if (!suffix)
            return false;
        if (*suffix == 0 || size == 0) {
            unsatisfiable = true;
            return true;
        }
        first = *suffix >= size ? 0 : size - *suffix;
        last = size - 1;
        return true;
    }
    const auto from = number(a);
    if (!from)
        return false;
    std::uint64_t to = size == 0 ? 0 : size - 1;
    if (!b.empty()) {
        const auto given = number(b);
        if (!given || *given < *from)
            return false;
        to = std::min(to, *given);
    }
    if (*from >= size) {
        unsatisfiable = true;
        return true;
    }
    first = *from;
    last = to;
    return true;
}

struct StreamState {
    std::function<std::optional<std::string>()> next;
    std::string pending;
    std::size_t offset = 0;
};

ssize_t readStream(void *cls, std::uint64_t, char *buf, std::size_t max)
{
    auto *s = static_cast<StreamState *>(cls);
    try {
        while (s->offset == s->pending.size()) {
            auto piece = s->next();
            if (!piece)
                return MHD_CONTENT_READER_END_OF_STREAM;
            s->pending = std::move(*piece);
            s->offset = 0;
        }
    } catch (...) {
        return MHD_CONTENT_READER_END_WITH_ERROR;
    }
    const std::size_t n = std::min(max, s->pending.size() - s->offset);
    std::memcpy(buf, s->pending.data() + s->offset, n);
    s->offset += n;
    return static_cast<ssize_t>(n);
}

void freeStream(void *cls) { delete static_cast<StreamState *>(cls); }

MHD_Result collectHeader(void *cls, MHD_ValueKind, const char *key, const char *value)
{
    static_cast<std::vector<std::pair<std::string, std::string>> *>(cls)->emplace_back(key, value ? value : "");
    return MHD_YES;
}

std::string addressOf(MHD_Connection *c)
{
    const auto *info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    const sockaddr *sa = info->client_addr;
    if (sa->sa_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(sa)->sin_addr, text, sizeof text);
    else if (sa->sa_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(sa)->sin6_addr, text, sizeof text);
    return text;
}
} // namespace

struct HttpServer::Peer {
    int fd = -1;
    Clock::time_point since = Clock::now();
    bool awaitingHead = true;
    bool cut = false;
    // The body being read: since when, and how much of it has come (for the minimum rate).
    bool inBody = false;
    Clock::time_point bodySince;
    std::atomic<std::uint64_t> bodyReceived{0};
};

struct HttpServer::Request {
    HttpServer *server = nullptr;
    MHD_Connection *connection = nullptr;
    HttpServer::Peer *peer = nullptr; // the connection's, while the library calls for this request
    HttpRequest request;
    std::size_t limit = 0;
    std::size_t reserved = 0; // of the memory for bodies in flight
    bool large = false;
    std::uint64_t received = 0;
    bool dispatched = false;
    std::mutex mutex;
    bool suspended = false;
    bool answered = false;
    std::optional<HttpResponse> response;

    ~Request()
    {
        if (reserved)
            server->releaseBody(reserved, large);
    }

    void deliver(HttpResponse r)
    {
        std::lock_guard lock(mutex);
        if (answered)
            return;
        answered = true;
        response = std::move(r);
        if (suspended) {
            suspended = false;
            --server->suspended_;
            MHD_resume_connection(connection);
        }
    }
};

struct HttpServerCallbacks {
    // --- Replies -------------------------------------------------------------------------------

    static MHD_Response *textResponse(const char *text)
    {
        return MHD_create_response_from_buffer(std::strlen(text), const_cast<char *>(text), MHD_RESPMEM_PERSISTENT);
    }

    static MHD_Response *streamResponse(HttpResponse &res)
    {
        auto *state = new StreamState{std::move(res.stream), {}, 0};
        MHD_Response *response = MHD_create_response_from_callback(res.streamSize.value_or(MHD_SIZE_UNKNOWN),
                                                                   32 * 1024, readStream, state, freeStream);
        if (!response)
            delete state;
        return response;
    }

    // The part of an open file that `range` asks for (the whole file when it asks for none):
    // 206 with Content-Range, 416 when it lies past the end. Takes the descriptor over.
    static MHD_Response *rangeResponse(int fd, std::uint64_t size, const std::string &range, int &status)
    {
        std::uint64_t first = 0, last = size ? size - 1 : 0;
        bool unsatisfiable = false;
        const bool ranged = status == 200 && singleRange(range, size, first, last, unsatisfiable);
        MHD_Response *response = nullptr;
        if (ranged && unsatisfiable) {
            ::close(fd);
            status = 416;
            response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
            if (response)
                MHD_add_response_header(response, "Content-Range", ("bytes */" + std::to_string(size)).c_str());
            return response;
        }
        if (ranged) {
            status = 206;
            response = MHD_create_response_from_fd_at_offset64(last - first + 1, fd, first);
            if (response)
                MHD_add_response_header(
                    response, "Content-Range",
                    ("bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size)).c_str());
        } else {
            response = MHD_create_response_from_fd64(size, fd);
        }
        if (!response)
            ::close(fd);
        else
            MHD_add_response_header(response, "Accept-Ranges", "bytes");
        return response;
    }

    // A file from disk; 404 when it cannot be opened as a plain file after all.
    static MHD_Response *fileResponse(const HttpServer::Request &r, HttpResponse &res, int &status)
    {
        const int fd = ::open(res.file->c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0)
                ::close(fd);
            status = 404;
            res.contentType = "text/plain; charset=utf-8";
            return textResponse("Not found\n");
        }
        return rangeResponse(fd, static_cast<std::uint64_t>(st.st_size), r.request.header("Range"), status);
    }

    static MHD_Response *bufferResponse(HttpResponse &res)
    {
        return MHD_create_response_from_buffer(res.body.size(), res.body.data(), MHD_RESPMEM_MUST_COPY);
    }

    // Sends the reply of one request and logs it.
    static MHD_Result queue(HttpServer::Request &r, HttpResponse &res)
    {
        int status = res.status;
        MHD_Response *response = res.stream ? streamResponse(res)
                                 : res.file ? fileResponse(r, res, status)
                                            : bufferResponse(res);
        if (!response)
            return MHD_NO;
        MHD_add_response_header(response, "Content-Type", res.contentType.c_str());
        for (const auto &[name, value] : res.headers)
            MHD_add_response_header(response, name.c_str(), value.c_str());
        if (res.closeConnection)
            MHD_add_response_header(response, "Connection", "close");
        const MHD_Result ok = MHD_queue_response(r.connection, static_cast<unsigned>(status), response);
        MHD_destroy_response(response);
        if (r.server->logger_)
            r.server->logger_(r.request, status);
        return ok;
    }

    // Answers at once, before the handler sees the request, and closes the connection.
    static MHD_Result refuse(HttpServer::Request &r, int status, const char *text)
    {
        HttpResponse res;
        res.set(status, text);
        res.closeConnection = true;
        if (status == 503)
            res.headers.emplace_back("Retry-After", "10");
        r.answered = true;
        r.dispatched = true;
        return queue(r, res);
    }

    // --- Requests ------------------------------------------------------------------------------

    static HttpServer::Peer *headArrived(HttpServer &server, MHD_Connection *connection)
    {
        // The head is in: the deadline no longer applies to this connection.
        if (const auto *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT))
            if (auto *peer = static_cast<HttpServer::Peer *>(info->socket_context)) {
                std::lock_guard lock(server.mutex_);
                peer->awaitingHead = false;
                return peer;
            }
        return nullptr;
    }

    // From here the body must come at the minimum rate (see sweep()).
    static void bodyStarts(HttpServer::Request &r)
    {
        if (!r.peer)
            return;
        std::lock_guard lock(r.server->mutex_);
        r.peer->inBody = true;
        r.peer->bodySince = Clock::now();
        r.peer->bodyReceived = 0;
    }

    static void bodyEnds(HttpServer::Request &r)
    {
        if (!r.peer)
            return;
        std::lock_guard lock(r.server->mutex_);
        r.peer->inBody = false;
    }

    struct HeaderBytes {
        const char *name;
        const char *value;
        std::size_t valueSize;
    };
    static MHD_Result collectHeaderBytes(void *cls, MHD_ValueKind, const char *key, std::size_t, const char *value,
                                         std::size_t valueSize)
    {
        static_cast<std::vector<HeaderBytes> *>(cls)->push_back({key, value, value ? valueSize : 0});
        return MHD_YES;
    }

    // A NUL inside a header line ends the value the library hands on: the rest of the line
    // would be dropped unseen. The library keeps each line's pieces where they were read, in
    // order, with the line ends (CRLF or LF) overwritten by NULs; so past each value there may
    // be nothing but one or two NULs up to the next header's name, and after the last value
    // its line end and the empty line. (A NUL just before a bare LF looks like a CR: the value
    // is then the same as without it.)
    static bool headerLinesWhole(MHD_Connection *connection, const char *method)
    {
        std::vector<HeaderBytes> headers;
        MHD_get_connection_values_n(connection, MHD_HEADER_KIND, collectHeaderBytes, &headers);
        const auto *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
        if (!info || headers.empty())
            return true;
        const char *headEnd = method + info->header_size;
        for (std::size_t i = 0; i < headers.size(); ++i) {
            const char *from = headers[i].value ? headers[i].value + headers[i].valueSize : nullptr;
            const bool last = i + 1 == headers.size();
            const char *to = last ? headEnd : headers[i + 1].name;
            if (!from || to < from + (last ? 2 : 1) || to > from + (last ? 4 : 2))
                return false;
            for (const char *c = from; c < to; ++c)
                if (*c != '\0')
                    return false;
        }
        return true;
    }

    // The first call for a request: its head has been read.
    static MHD_Result start(HttpServer &server, MHD_Connection *connection, const char *url, const char *method,
                            const char *version, void **context)
    {
        HttpServer::Peer *peer = headArrived(server, connection);
        auto r = std::make_shared<HttpServer::Request>();
        r->server = &server;
        r->connection = connection;
        r->peer = peer;
        r->request.method = method;
        r->request.path = url;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, collectHeader, &r->request.headers);
        r->request.remoteAddr = addressOf(connection);
        *context = new std::shared_ptr<HttpServer::Request>(r);
        if (!headerLinesWhole(connection, method))
            return refuse(*r, 400, "Bad request: a header holds a character HTTP does not allow\n");
        // An absolute-form target names the host itself, in place of the Host header.
        std::string authority;
        if (auto path = RequestHead::originOf(r->request.path, authority)) {
            r->request.path = std::move(*path);
            for (auto &[name, value] : r->request.headers)
                if (::strcasecmp(name.c_str(), "Host") == 0)
                    value = authority;
        }
        r->limit = std::min(server.bodyLimit_ ? server.bodyLimit_(r->request) : 0, server.options_.maxBody);
        if (const auto refusal = RequestHead::check(r->request, version ? version : "",
                                                    {server.options_.drainLimit, r->limit}))
            return refuse(*r, refusal->status, refusal->text.c_str());
        const std::uint64_t declared = RequestHead::length(r->request.header("Content-Length")).value_or(0);
        if (declared == 0)
            return MHD_YES;
        // The room for a body that is kept is set aside before a byte of it is read; a body
        // past its limit is read and dropped, and needs none.
        if (declared <= r->limit) {
            const auto size = static_cast<std::size_t>(declared);
            if (!server.reserveBody(size, size > HttpServer::smallBody))
                return refuse(*r, 503, "Service unavailable: too many uploads at once, try again soon\n");
            r->reserved = size;
            r->large = size > HttpServer::smallBody;
            r->request.body.reserve(size);
        }
        bodyStarts(*r);
        return MHD_YES;
    }

    // One piece of the body: kept up to the request's limit, read and dropped past it.
    static MHD_Result bodyPiece(HttpServer::Request &r, const char *data, std::size_t size)
    {
        r.received += size;
        if (r.peer)
            r.peer->bodyReceived.fetch_add(size, std::memory_order_relaxed);
        if (r.received > r.server->options_.drainLimit)
            return MHD_NO; // a chunked body past every limit: the connection is dropped
        if (!r.request.bodyTooLong && r.request.body.size() + size <= r.limit)
            r.request.body.append(data, size);
        else {
            r.request.bodyTooLong = true;
            r.request.body = std::string();
        }
        return MHD_YES;
    }

    // The whole request is in: the handler gets it once.
    static void dispatch(const std::shared_ptr<HttpServer::Request> &r)
    {
        r->dispatched = true;
        try {
            r->server->handler_(r->request, [r](HttpResponse res) { r->deliver(std::move(res)); });
        } catch (...) {
            HttpResponse res;
            res.set(500, "Internal server error\n");
            r->deliver(std::move(res));
        }
    }

    // Sends the handler's reply when it is there; else parks the connection until it is.
    static MHD_Result answerOrPark(HttpServer::Request &r)
    {
        std::unique_lock lock(r.mutex);
        if (r.response) {
            HttpResponse res = std::move(*r.response);
            r.response.reset();
            lock.unlock();
            return queue(r, res);
        }
        // Answered later (a vote waits for its commit): park the connection meanwhile.
        r.suspended = true;
        ++r.server->suspended_;
        MHD_suspend_connection(r.connection);
        return MHD_YES;
    }

    static MHD_Result access(void *cls, MHD_Connection *connection, const char *url, const char *method,
                             const char *version, const char *upload, std::size_t *uploadSize, void **context)
    {
        auto *server = static_cast<HttpServer *>(cls);
        if (!*context)
            return start(*server, connection, url, method, version, context);
        auto r = *static_cast<std::shared_ptr<HttpServer::Request> *>(*context);
        if (*uploadSize) {
            const std::size_t n = *uploadSize;
            *uploadSize = 0;
            return bodyPiece(*r, upload, n);
        }
        if (!r->dispatched)
            bodyEnds(*r);
        if (!r->dispatched && r->received > server->options_.maxBody)
            return refuse(*r, 413, "Request body too large\n");
        if (!r->dispatched)
            dispatch(r);
        return answerOrPark(*r);
    }

    static void completed(void *cls, MHD_Connection *connection, void **context, MHD_RequestTerminationCode)
    {
        auto *server = static_cast<HttpServer *>(cls);
        delete static_cast<std::shared_ptr<HttpServer::Request> *>(*context);
        *context = nullptr;
        // The next request's head has its own deadline.
        if (const auto *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT))
            if (auto *peer = static_cast<HttpServer::Peer *>(info->socket_context)) {
                std::lock_guard lock(server->mutex_);
                peer->awaitingHead = true;
                peer->inBody = false;
                peer->since = Clock::now();
            }
    }

    static void notify(void *cls, MHD_Connection *connection, void **socketContext, MHD_ConnectionNotificationCode code)
    {
        auto *server = static_cast<HttpServer *>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto *peer = new HttpServer::Peer;
            if (const auto *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
                peer->fd = info->connect_fd;
            *socketContext = peer;
            std::lock_guard lock(server->mutex_);
            server->peers_.insert(peer);
        } else if (auto *peer = static_cast<HttpServer::Peer *>(*socketContext)) {
            {
                std::lock_guard lock(server->mutex_);
                server->peers_.erase(peer);
            }
            delete peer;
            *socketContext = nullptr;
        }
    }

    // Decodes %XX in place, except %00: a NUL would cut the path short where the handlers see it.
    static std::size_t unescape(void *, MHD_Connection *, char *s)
    {
        char *out = s;
        for (const char *in = s; *in; ++in) {
            if (in[0] == '%' && in[1] && in[2]) {
                const int hi = TextCodec::hexValue(in[1]), lo = TextCodec::hexValue(in[2]);
                if (hi >= 0 && lo >= 0 && (hi | lo) != 0) {
                    *out++ = static_cast<char>(hi * 16 + lo);
                    in += 2;
                    continue;
                }
            }
            *out++ = *in;
        }
        *out = '\0';
        return static_cast<std::size_t>(out - s);
    }
};

HttpServer::HttpServer(Options options, Handler handler, BodyLimit bodyLimit, Logger logger)
    : options_(options), handler_(std::move(handler)), bodyLimit_(std::move(bodyLimit)), logger_(std::move(logger))
{
}

HttpServer::~HttpServer()
{
    stop();
    wait();
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

int HttpServer::bind(const std::string &host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        // SO_REUSEADDR only: SO_REUSEPORT would let a second server bind the same port and
        // silently take half of the connections.
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 4096) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0)
        return -1;
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &len);
    listenFd_ = fd;
    if (bound.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in *>(&bound)->sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6 *>(&bound)->sin6_port);
}

bool HttpServer::start()
{
    if (listenFd_ < 0)
        return false;
    const unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_TURBO | MHD_ALLOW_SUSPEND_RESUME;
    const unsigned threads = static_cast<unsigned>(std::max(1, options_.threads));
    daemon_ = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &HttpServerCallbacks::access, this, MHD_OPTION_LISTEN_SOCKET, listenFd_,
        MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_LIMIT, options_.maxConnections,
        MHD_OPTION_CONNECTION_TIMEOUT, options_.idleTimeoutSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        options_.headBuffer, MHD_OPTION_NOTIFY_COMPLETED, &HttpServerCallbacks::completed, this,
        MHD_OPTION_NOTIFY_CONNECTION, &HttpServerCallbacks::notify, this, MHD_OPTION_UNESCAPE_CALLBACK,
        &HttpServerCallbacks::unescape, this, MHD_OPTION_END);
    if (!daemon_)
        return false;
    sweeper_ = std::thread([this] { sweep(); });
    return true;
}

void HttpServer::sweep()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        cv_.wait_for(lock, std::chrono::milliseconds(250));
        const auto now = Clock::now();
        for (Peer *peer : peers_) {
            // The connection stays registered until the library has closed it, so its socket
            // is still this connection's own here.
            if (peer->cut || peer->fd < 0)
                continue;
            const bool headLate = peer->awaitingHead && now - peer->since > options_.headDeadline;
            // A body may take the head's deadline, and a second more for each `minBodyRate`
            // bytes that have come: a trickle cannot hold its room for long.
            const bool bodyLate =
                peer->inBody && options_.minBodyRate > 0 &&
                now - peer->bodySince >
                    options_.headDeadline + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                double(peer->bodyReceived.load(std::memory_order_relaxed)) /
                                                double(options_.minBodyRate)));
            if (headLate || bodyLate) {
                ::shutdown(peer->fd, SHUT_RDWR);
                peer->cut = true;
            }
        }
    }
}

bool HttpServer::reserveBody(std::size_t size, bool large)
{
    // Large bodies (uploads) may take all but an eighth of the room, which stays for forms and votes.
    const std::size_t largeRoom = options_.bodyMemory - options_.bodyMemory / 8;
    if (large && largeBodyBytes_.fetch_add(size) + size > largeRoom) {
        largeBodyBytes_ -= size;
        return false;
    }
    if (bodyBytes_.fetch_add(size) + size > options_.bodyMemory) {
        bodyBytes_ -= size;
        if (large)
            largeBodyBytes_ -= size;
        return false;
    }
    return true;
}

void HttpServer::releaseBody(std::size_t size, bool large)
{
    bodyBytes_ -= size;
    if (large)
        largeBodyBytes_ -= size;
}

void HttpServer::wait()
{
    {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return stopping_; });
    }
    if (sweeper_.joinable())
        sweeper_.join();
    if (daemon_) {
        MHD_quiesce_daemon(daemon_);
        // Parked requests are answered by their writers first; the library cannot stop with
        // a connection still parked.
        for (int i = 0; i < 1000 && suspended_ > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        MHD_stop_daemon(daemon_);
        daemon_ = nullptr;
    }
}

void HttpServer::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
}

} // namespace bramble
