/*
 * Keeps the signed-in sessions in one map under one mutex. The map is keyed by a digest, so each
 * call that takes a token hashes it before looking it up. Expiry is judged in open and find alone;
 * the notice and staging calls go through entry, which reads no clock, so they count on a find
 * earlier in the same request.
 */
#include "SessionStore.h"

#include "PasswordHash.h"

#include <algorithm>

namespace bramble {

std::string SessionStore::open(const std::string &name, Clock::time_point now)
{
    // Made before the lock is taken, so drawing random bytes holds nobody up. The plain token
    // leaves only as the return value.
    const std::string token = PasswordHash::randomToken(32);
    std::lock_guard lock(mutex_);
    dropExpired(now);
    // Expired sessions are gone by now, so a live one is ended only when 1000 live ones remain.
    if (sessions_.size() >= maxSessions) {
        // The session nearest its end makes room.
        auto oldest = std::min_element(sessions_.begin(), sessions_.end(),
                                       [](const auto &a, const auto &b) { return a.second.expires < b.second.expires; });
        sessions_.erase(oldest);
    }
    Entry e;
    e.session = {name, PasswordHash::randomToken(32)};
    // Set once and not extended by find: a session opened at 09:00 ends at 17:00 however busy it
    // is.
    e.expires = now + lifetime;
    sessions_.emplace(PasswordHash::digest(token), std::move(e));
    return token;
}

std::optional<SessionStore::Session> SessionStore::find(const std::string &token, Clock::time_point now)
{
    if (token.empty())
        return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(PasswordHash::digest(token));
    if (it == sessions_.end())
        return std::nullopt;
    if (it->second.expires <= now) {
        sessions_.erase(it);
        return std::nullopt;
    }
    return it->second.session;
}

void SessionStore::close(const std::string &token)
{
    std::lock_guard lock(mutex_);
    sessions_.erase(PasswordHash::digest(token));
}

// Does not lock, since std::mutex is not recursive and its callers hold it already. The pointer is
// good only until they let go of the lock.
SessionStore::Entry *SessionStore::entry(const std::string &token)
{
    const auto it = sessions_.find(PasswordHash::digest(token));
    return it == sessions_.end() ? nullptr : &it->second;
}

void SessionStore::setNotice(const std::string &token, Notice notice)
{
    std::lock_guard lock(mutex_);
    if (Entry *e = entry(token))
        e->notice = std::move(notice);
}

std::optional<SessionStore::Notice> SessionStore::takeNotice(const std::string &token)
{
    std::lock_guard lock(mutex_);
    Entry *e = entry(token);
    if (!e || !e->notice)
        return std::nullopt;
    // A moved-from optional still counts as holding a value, so without the reset the next call
    // would return a hollow notice.
    auto notice = std::move(e->notice);
    e->notice.reset();
    return notice;
}

std::string SessionStore::stage(const std::string &token, Staged staged)
{
    const std::string key = PasswordHash::randomToken(8);
    std::lock_guard lock(mutex_);
    Entry *e = entry(token);
    if (!e)
        return {};
    // Keys are random and say nothing of age, so stagedOrder keeps a rising count for each. With
    // four staged, a fifth pushes out the lowest count. Both maps must hold the same keys.
    if (e->staged.size() >= maxStaged) {
        auto oldest = std::min_element(e->stagedOrder.begin(), e->stagedOrder.end(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; });
        e->staged.erase(oldest->first);
        e->stagedOrder.erase(oldest);
    }
    e->staged[key] = std::move(staged);
    e->stagedOrder[key] = ++stagedCount_;
    return key;
}

std::optional<SessionStore::Staged> SessionStore::staged(const std::string &token, const std::string &key)
{
    std::lock_guard lock(mutex_);
    Entry *e = entry(token);
    if (!e)
        return std::nullopt;
    const auto it = e->staged.find(key);
    if (it == e->staged.end())
        return std::nullopt;
    // A copy: the document stays staged until unstage or until newer ones push it out.
    return it->second;
}

void SessionStore::unstage(const std::string &token, const std::string &key)
{
    std::lock_guard lock(mutex_);
    if (Entry *e = entry(token)) {
        e->staged.erase(key);
        e->stagedOrder.erase(key);
    }
}

void SessionStore::dropExpired(Clock::time_point now)
{
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = it->second.expires <= now ? sessions_.erase(it) : std::next(it);
}

} // namespace bramble
