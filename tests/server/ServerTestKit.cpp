/*
 * Gives the server's test suites two ways to talk to a running server on loopback, and the data to
 * send it. Ordinary requests go through client(), then upload() or postForm(), which build the
 * body with multipart() or formEncode() and post it below /app/. Hand-written requests go through
 * raw(), which owns its socket from connect to close and splits the reply itself. Failures mostly
 * come back as empty or zero values that callers have to check, while jpegOfSize() throws.
 */
#include "ServerTestKit.h"

#include <QFile>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#ifndef BRAMBLE_SERVER_TEST_FIXTURES
#error "BRAMBLE_SERVER_TEST_FIXTURES must name tests/server/fixtures"
#endif

namespace kit {

QString fixture(const QString &relative) { return QStringLiteral(BRAMBLE_SERVER_TEST_FIXTURES "/") + relative; }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing file and an empty one both give an empty array, so callers that need content have
    // to check the length, as jpegOfSize does.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

std::unique_ptr<httplib::Client> client(const TestContentServer &server)
{
    auto c = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    c->set_connection_timeout(5, 0);
    c->set_read_timeout(30, 0);
    c->set_write_timeout(30, 0);
    // The client writes a POST's head and body apart: with Nagle's rule on, the body waits for
    // the server's delayed ACK (40 ms a request).
    c->set_tcp_nodelay(true);
    return c;
}

std::string path(const std::string &rest) { return "/app/" + rest; }

namespace {
int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    // recv gives up after 10 s of silence, so a quiet server that keeps the connection open does
    // not block raw() for good.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

void sendAll(int fd, const std::string &data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, so the loop goes on after the bytes already sent.
        // MSG_NOSIGNAL turns a connection closed early by the server into an error return; without
        // it SIGPIPE would end the test program.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}
} // namespace

RawReply raw(const TestContentServer &server, const std::string &request)
{
    RawReply reply;
    const int fd = connectTo(server.port());
    if (fd < 0)
        return reply;
    sendAll(fd, request);
    std::string all;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // The server's close, an error and the receive timeout all end the loop; what came in
        // until then is still parsed.
        if (n <= 0)
            break;
        all.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const auto end = all.find("\r\n\r\n");
    // Without a blank line end is npos, and substr then puts everything received into headers.
    reply.headers = all.substr(0, end);
    if (end != std::string::npos)
        reply.body = all.substr(end + 4);
    if (all.starts_with("HTTP/1.")) {
        const auto sp = all.find(' ');
        // For "HTTP/1.1 404 Not Found" the space is at 8; atoi starts at 9 and stops after 404.
        reply.status = std::atoi(all.c_str() + sp + 1);
    }
    return reply;
}

RawReply rawGet(const TestContentServer &server, const std::string &target)
{
    return raw(server, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

std::string jpegOfSize(std::size_t size)
{
    const QByteArray base = readFile(fixture(QStringLiteral("media/tiny.jpg")));
    // The smallest comment segment takes 4 bytes, a marker and a length of two bytes each, so a
    // size nearer to the picture's own is refused.
    if (base.size() < 4 || size < std::size_t(base.size()) + 4)
        throw std::runtime_error("jpegOfSize: size too small");
    std::size_t extra = size - std::size_t(base.size());
    std::string out(base.constData(), 2); // SOI
    while (extra > 0) {
        std::size_t segment = std::min<std::size_t>(extra, 65537); // FF FE, length, payload
        // A rest of 1 to 3 bytes could not hold a segment. With extra at 65539 a full segment
        // would leave 2, so it shrinks to 65533 and leaves 6.
        if (extra - segment > 0 && extra - segment < 4)
            segment -= 4;
        // The length counts its own two bytes but not the marker: the largest segment, 65537,
        // gives 65535, the most that 16 bits hold.
        const std::size_t length = segment - 2;
        out += char(0xFF);
        out += char(0xFE);
        out += char((length >> 8) & 0xFF);
        out += char(length & 0xFF);
        out.append(length - 2, 'c');
        extra -= segment;
    }
    out.append(base.constData() + 2, std::size_t(base.size()) - 2);
    return out;
}

std::string multipart(const std::string &boundary, const std::string &field, const std::string &fileName,
                      const std::string &data, const std::string &type)
{
    // The data goes in unescaped, so it must not contain the boundary line.
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field + "\"; filename=\"" + fileName +
           "\"\r\nContent-Type: " + type + "\r\n\r\n" + data + "\r\n--" + boundary + "--\r\n";
}

httplib::Result upload(httplib::Client &client, const std::string &data, const std::string &fileName,
                       const std::string &field)
{
    const std::string boundary = "----bramble-test-boundary-7d2f";
    return client.Post(path("php/upload.php").c_str(), multipart(boundary, field, fileName, data),
                       ("multipart/form-data; boundary=" + boundary).c_str());
}

std::string fileNameOf(const std::string &replyBody)
{
    if (!replyBody.starts_with("fileName="))
        return {};
    return replyBody.substr(9);
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>> &fields)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const auto &[key, value] : fields) {
        // An earlier pair has left at least its equals sign in out, so the separator is right even
        // after a pair of empty strings.
        if (!out.empty())
            out += '&';
        for (const std::string *part : {&key, &value}) {
            for (unsigned char c : *part) {
                if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
                    out += char(c);
                else if (c == ' ')
                    out += '+';
                else {
                    // Works on UTF-8 bytes, not letters: ô is C3 B4 and becomes %C3%B4.
                    out += '%';
                    out += hex[c >> 4];
                    out += hex[c & 15];
                }
            }
            if (part == &key)
                out += '=';
        }
    }
    return out;
}

httplib::Result postForm(httplib::Client &client, const std::string &rest,
                         const std::vector<std::pair<std::string, std::string>> &fields)
{
    return client.Post(path(rest).c_str(), formEncode(fields), "application/x-www-form-urlencoded");
}

std::string base64Decode(const std::string &text)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    int bits = 0;
    unsigned buffer = 0;
    for (char c : text) {
        if (c == '=')
            break;
        const int v = value(c);
        if (v < 0)
            continue;
        buffer = (buffer << 6) | unsigned(v);
        bits += 6;
        // For "TWFu", T is 19 and W is 22, so the buffer holds 1238 in 12 bits; shifting out the 4
        // left over gives 77, the letter M.
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

} // namespace kit
