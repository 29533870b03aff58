/*
 * Runs a cpp-httplib server whose single route passes every GET and POST to handle(), which
 * records the request and finds the reply by exact path. The route then sends that reply in the
 * way its delivery asks for. Tests change handlers and read counts from their own thread while
 * requests run on the server's threads, so m_mutex guards the handlers, records, counts and flags.
 * Stopping sets a flag that held requests and running body providers look at, which lets the
 * server's thread be joined.
 */
#include "HttpTestServer.h"

#include <httplib.h>

HttpTestServer::HttpTestServer() : m_server(std::make_unique<httplib::Server>())
{
    m_server->set_tcp_nodelay(true);
    const auto route = [this](const httplib::Request &req, httplib::Response &res) {
        // For "/a.xml?id=3" the path is "/a.xml" and the query "id=3"; handlers are found by the
        // path alone.
        std::string query;
        const auto mark = req.target.find('?');
        if (mark != std::string::npos)
            query = req.target.substr(mark + 1);
        Request request{req.method, req.path, query, req.body, req.get_header_value("Content-Type"), {}};
        for (const auto &[name, file] : req.files)
            request.parts[name] = {file.filename, file.content_type, file.content};
        const Reply reply = handle(request);
        res.status = reply.status;
        // Clients close the connection after each reply, so stop() never waits out an idle
        // keep-alive connection (5 s in this cpp-httplib).
        res.set_header("Connection", "close");
        if (!reply.location.empty())
            res.set_header("Location", reply.location);
        switch (reply.delivery) {
        case Delivery::Whole:
        case Delivery::Silent:
            res.set_content(reply.body.toStdString(), reply.contentType);
            break;
        // A media type cpp-httplib does not compress: compression would hold the bytes back.
        case Delivery::Trickle:
            // The provider runs after this route has returned, so it keeps its own copies of the
            // path and body. Returning false breaks the transfer off, so an endless reply cannot
            // hold up stop().
            res.set_chunked_content_provider("application/octet-stream", [this, path = req.path, body = reply.body](size_t offset, httplib::DataSink &sink) {
                if (isStopping())
                    return false;
                // The body repeats: with "<xml>", offset 7 gives index 2, the "m". The first byte
                // goes out at once and the later ones after 200 ms each.
                const char byte = body.isEmpty() ? ' ' : body.at(int(offset % size_t(body.size())));
                std::this_thread::sleep_for(std::chrono::milliseconds(offset ? 200 : 0));
                countSent(path, 1);
                return sink.write(&byte, 1);
            });
            break;
        case Delivery::Huge:
            res.set_content_provider(size_t(reply.hugeBytes), "application/octet-stream",
                                     [this, path = req.path](size_t offset, size_t length, httplib::DataSink &sink) {
                if (isStopping())
                    return false;
                static const std::string chunk(64 * 1024, ' ');
                (void)offset;
                // length is what remains of the declared size, so the last piece may be short:
                // 100000 bytes go out as 65536 and 34464.
                const size_t n = std::min(length, chunk.size());
                countSent(path, qint64(n));
                return sink.write(chunk.data(), n);
            });
            break;
        case Delivery::Stream: {
            // 64 KB pieces of the body repeated (spaces without one), in a media type that
            // cpp-httplib does not compress.
            std::string piece;
            // The pattern must not be empty, or the loop below would never end. Whole patterns are
            // added, so the text runs on unbroken from piece to piece: "<xml>" gives 13108 copies,
            // 65540 bytes.
            const std::string pattern = reply.body.isEmpty() ? std::string(" ") : reply.body.toStdString();
            while (piece.size() < 64 * 1024)
                piece += pattern;
            res.set_chunked_content_provider("application/octet-stream", [this, path = req.path, piece, total = reply.hugeBytes](size_t offset, httplib::DataSink &sink) {
                if (isStopping())
                    return false;
                // With no declared length, done() is what tells the client that the body is
                // complete. A total of 0 gives an empty body.
                if (qint64(offset) >= total) {
                    sink.done();
                    return true;
                }
                const size_t n = size_t(std::min<qint64>(qint64(piece.size()), total - qint64(offset)));
                countSent(path, qint64(n));
                return sink.write(piece.data(), n);
            });
            break;
        }
        }
    };
    m_server->Get(".*", route);
    m_server->Post(".*", route);
    // Binding here, before the thread starts, makes the port known to url() as soon as the
    // constructor returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("HttpTestServer: cannot bind a port on 127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // This cpp-httplib has no wait_until_ready(); the port is bound already, so connections
    // queue until listening starts, but tests that stop() at once need the loop running.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpTestServer::~HttpTestServer()
{
    stop();
}

QString HttpTestServer::url(const QString &path) const
{
    // The slash is already in the format: url("a.xml") requests the path "/a.xml", which is the
    // key to use for handlers and counts.
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port) + path;
}

void HttpTestServer::stop()
{
    {
        // Setting the flag under the mutex means a handler about to wait cannot miss the wake-up.
        // Held handlers must be released before the join, since the listening thread waits for its
        // workers. A second call does nothing more, so the destructor may follow an explicit
        // stop().
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();  // releases silent handlers
    if (m_server->is_running())
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void HttpTestServer::setReply(const std::string &path, const QByteArray &body, int status,
                              const std::string &contentType)
{
    // Captured by value, because the handler outlives this call. It replaces any earlier handler
    // for the path.
    setHandler(path, [=](const Request &) { return Reply{status, body, contentType}; });
}

void HttpTestServer::setHandler(const std::string &path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handlers[path] = std::move(handler);
}

void HttpTestServer::setDelivery(const std::string &path, Delivery delivery, qint64 hugeBytes)
{
    setHandler(path, [=](const Request &) {
        Reply reply;
        reply.body = "<xml>";
        reply.delivery = delivery;
        reply.hugeBytes = hugeBytes;
        return reply;
    });
}

bool HttpTestServer::isStopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

void HttpTestServer::removePath(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    m_handlers.erase(path);
}

void HttpTestServer::setSilent(bool silent)
{
    // Requests already held stay held when this is turned off again; they wait for m_stopping
    // alone.
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

int HttpTestServer::requestCount(const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const Request &request : m_requests)
        count += request.path == path;
    return count;
}

qint64 HttpTestServer::bytesSent(const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_sent.find(path);
    return it == m_sent.end() ? 0 : it->second;
}

void HttpTestServer::countSent(const std::string &path, qint64 bytes)
{
    std::lock_guard lock(m_mutex);
    m_sent[path] += bytes;
}

int HttpTestServer::totalRequests() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void HttpTestServer::clearCounts()
{
    std::lock_guard lock(m_mutex);
    // Handlers and silent mode stay as they are. A body still being sent goes on counting from
    // zero.
    m_requests.clear();
    m_sent.clear();
}

HttpTestServer::Reply HttpTestServer::handle(const Request &request)
{
    Handler handler;
    {
        std::unique_lock lock(m_mutex);
        // Recorded before anything is decided, so held requests and those answered with 404 count
        // too.
        m_requests.push_back(request);
        if (m_silent) {
            m_wake.wait(lock, [this] { return m_stopping; });
            return {503, {}, "text/plain"};
        }
        const auto it = m_handlers.find(request.path);
        if (it == m_handlers.end())
            return {404, "not found", "text/plain"};
        // Copied so that it can run without the lock. A handler may therefore call requestCount()
        // or setReply() on this server, which would otherwise deadlock on m_mutex, and a slow one
        // does not block other requests.
        handler = it->second;
    }
    Reply reply = handler(request);
    if (reply.delivery == Delivery::Silent) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stopping; });
        return {503, {}, "text/plain"};
    }
    return reply;
}
