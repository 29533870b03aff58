#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace bramble {

// The desk's signed-in sessions, in memory (a restart signs everyone out). A session is named
// by a random 256-bit token that only the browser's cookie holds; the store keeps a digest of
// it. Each session has its own form token (CSRF), a notice for the next page, and documents
// uploaded for review but not yet published.
class SessionStore {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::hours lifetime{8};
    static constexpr std::size_t maxSessions = 1000;
    static constexpr std::size_t maxStaged = 4; // per session

    struct Session {
        std::string name;
        std::string csrf;
    };
    struct Notice {
        bool error = false;
        std::string text;
    };
    struct Staged {
        std::string document;
        std::string data;
    };

    // A new session for a member; returns its token.
    std::string open(const std::string &name, Clock::time_point now = Clock::now());
    // None when the token is unknown or its session has ended.
    std::optional<Session> find(const std::string &token, Clock::time_point now = Clock::now());
    void close(const std::string &token);

    void setNotice(const std::string &token, Notice notice);
    std::optional<Notice> takeNotice(const std::string &token);

    // Keeps an uploaded document until it is published or dropped; returns its key (the oldest
    // staged one of the session goes when there are too many).
    std::string stage(const std::string &token, Staged staged);
    std::optional<Staged> staged(const std::string &token, const std::string &key);
    void unstage(const std::string &token, const std::string &key);

private:
    struct Entry {
        Session session;
        Clock::time_point expires;
        std::optional<Notice> notice;
        std::map<std::string, Staged> staged; // by key
        std::map<std::string, std::uint64_t> stagedOrder;
    };
    Entry *entry(const std::string &token); // with the lock held; none when unknown
    void dropExpired(Clock::time_point now);

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> sessions_; // by the token's digest
    std::uint64_t stagedCount_ = 0;
};

} // namespace bramble
