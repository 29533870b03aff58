/*
 * Plays the receiving end of SMTP for tests, on a thread of its own. The constructor opens the
 * listening socket and starts serve(), which takes one connection at a time and hands it to
 * session(). Finished messages go into messages_, which the test's thread reads through messages()
 * and waitFor(), so mutex_ guards it. The destructor raises stopping_, waits for the thread and
 * only then closes the socket the thread was polling.
 */
#include "SmtpSink.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
void sendAll(int fd, const std::string &data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
        // the client has closed into an error instead of a SIGPIPE that would end the test
        // process.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}
} // namespace

SmtpSink::SmtpSink(int failFirst) : failFirst_(failFirst)
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname() below reads back which one.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 8) != 0)
        throw std::runtime_error("SmtpSink: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

SmtpSink::~SmtpSink()
{
    // Must come before join(), or serve() would never end. An idle serve() notices within about 50
    // ms, while a session waiting for input can take up to its 10 s receive timeout.
    stopping_ = true;
    thread_.join();
    ::close(listenFd_);
}

std::vector<SmtpSink::Message> SmtpSink::messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

bool SmtpSink::waitFor(std::size_t count, int timeoutMs) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard lock(mutex_);
            if (messages_.size() >= count)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void SmtpSink::serve()
{
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd >= 0) {
            session(fd);
            ::close(fd);
        }
    }
}

void SmtpSink::session(int fd)
{
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // Holds bytes received but not yet used as a line. With "NOOP\r\nQU" the line is "NOOP" and
    // "QU" waits for the next recv().
    std::string in;
    auto readLine = [&](std::string &line) {
        for (;;) {
            const auto eol = in.find("\r\n");
            if (eol != std::string::npos) {
                line = in.substr(0, eol);
                in.erase(0, eol + 2);
                return true;
            }
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return false;
            in.append(buf, static_cast<std::size_t>(n));
        }
    };
    sendAll(fd, "220 sink ESMTP test\r\n");
    Message current;
    std::string line;
    while (!stopping_ && readLine(line)) {
        const std::string verb = line.substr(0, 4);
        if (verb == "EHLO" || verb == "HELO") {
            sendAll(fd, "250-sink\r\n250 8BITMIME\r\n");
        } else if (line.starts_with("MAIL FROM:")) {
            // Counts attempts, not messages: with failFirst 2, the first two MAIL commands get 451
            // and the third is accepted, on the same connection or another.
            if (failFirst_ > 0) {
                --failFirst_;
                ++refused_;
                sendAll(fd, "451 4.3.0 try again later\r\n");
                continue;
            }
            current = Message{};
            current.from = line.substr(10);
            sendAll(fd, "250 OK\r\n");
        } else if (line.starts_with("RCPT TO:")) {
            current.recipients.push_back(line.substr(8));
            sendAll(fd, "250 OK\r\n");
        } else if (verb == "DATA") {
            sendAll(fd, "354 go ahead\r\n");
            std::string data;
            // A lone dot ends the message. The client doubles a dot that starts a line, so "..x"
            // is stored as ".x".
            while (readLine(line) && line != ".")
                data += (line.starts_with("..") ? line.substr(1) : line) + "\r\n";
            current.data = data;
            {
                // Stored before the reply goes out, so a client that has its 250 can count on
                // messages() holding the mail.
                std::lock_guard lock(mutex_);
                messages_.push_back(current);
            }
            sendAll(fd, "250 OK queued\r\n");
        } else if (verb == "QUIT") {
            sendAll(fd, "221 bye\r\n");
            return;
        } else if (verb == "RSET" || verb == "NOOP") {
            sendAll(fd, "250 OK\r\n");
        } else {
            sendAll(fd, "502 not here\r\n");
        }
    }
}
