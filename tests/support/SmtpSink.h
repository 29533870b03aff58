#pragma once
// A few lines of SMTP on a loopback socket, for tests of mail delivery: the content server's
// suites and the app's end-to-end suites point the server's --smtp at url().
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Accepts every message (or refuses the first `failFirst` with a temporary 451) and keeps what
// it received.
class SmtpSink {
public:
    struct Message {
        std::string from;
        std::vector<std::string> recipients;
        std::string data;
    };
    explicit SmtpSink(int failFirst = 0);
    ~SmtpSink();
    int port() const { return port_; }
    std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }
    std::vector<Message> messages() const;
    // Waits until at least `count` messages have arrived; false on timeout.
    bool waitFor(std::size_t count, int timeoutMs) const;
    int refused() const { return refused_; }

private:
    void serve();
    void session(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<int> failFirst_;
    std::atomic<int> refused_{0};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
    std::thread thread_;
};

