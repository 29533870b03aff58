/*
 * Keeps the desk's staff accounts as rows of the staff table: name, password hash and time of
 * creation. Each method that touches the table opens its own database session and drops it on
 * return. add runs both checks and an early look-up, makes the hash with no session open, and only
 * then inserts. add and remove learn from the session's count of changed rows whether anything
 * happened.
 */
#include "StaffStore.h"

#include "Database.h"
#include "PasswordHash.h"
#include "TextCodec.h"

#include <ctime>
#include <stdexcept>

namespace bramble {

StaffStore::StaffStore(Database &db) : db_(db) {}

std::string StaffStore::checkName(std::string_view name)
{
    // size() counts bytes, so a letter that takes two bytes in UTF-8, such as ô, uses two of the
    // 40.
    if (name.empty() || name.size() > 40)
        return "a name has 1 to 40 characters";
    if (!TextCodec::isValidUtf8(name) || TextCodec::hasControl(name))
        return "a name is plain UTF-8 text";
    for (char c : name)
        if (c == ' ' || c == '\t')
            return "a name has no spaces";
    return {};
}

std::string StaffStore::checkPassword(std::string_view password)
{
    if (password.size() < minPassword)
        return "a password has at least " + std::to_string(minPassword) + " characters";
    if (password.size() > maxPassword)
        return "a password has at most " + std::to_string(maxPassword) + " characters";
    return {};
}

void StaffStore::add(const std::string &name, std::string_view password)
{
    if (auto why = checkName(name); !why.empty())
        throw std::runtime_error(why);
    if (auto why = checkPassword(password); !why.empty())
        throw std::runtime_error(why);
    // Refuses a taken name before the slow hash is made. exists closes its session before
    // returning, so none is held while hashing. The insert below still decides.
    if (exists(name))
        throw std::runtime_error("there is a member called \"" + name + "\" already (staff remove it first)");
    // Hashing takes a while: outside the database's lock.
    const std::string hash = PasswordHash::hash(password);
    auto session = db_.session();
    // If the same name was added while the hash was being made, OR IGNORE leaves that row alone
    // and changes() is 0, which becomes the same error as above.
    auto q = session.prepare("INSERT OR IGNORE INTO staff (name, hash, created) VALUES (?,?,?)");
    q.bind(1, name).bind(2, hash).bind(3, static_cast<std::int64_t>(std::time(nullptr)));
    q.run();
    if (session.changes() == 0)
        throw std::runtime_error("there is a member called \"" + name + "\" already (staff remove it first)");
}

bool StaffStore::remove(const std::string &name)
{
    auto session = db_.session();
    auto q = session.prepare("DELETE FROM staff WHERE name = ?");
    q.bind(1, name);
    q.run();
    return session.changes() > 0;
}

std::vector<StaffStore::Member> StaffStore::list()
{
    auto session = db_.session();
    std::vector<Member> out;
    auto q = session.prepare("SELECT name, created FROM staff ORDER BY name");
    while (q.step())
        out.push_back({q.text(0), q.integer(1)});
    return out;
}

std::optional<StaffStore::Credentials> StaffStore::credentials(const std::string &name)
{
    auto session = db_.session();
    // The name is read back, not echoed, because the look-up ignores letter case: the caller gets
    // the stored spelling.
    auto q = session.prepare("SELECT name, hash FROM staff WHERE name = ?");
    q.bind(1, name);
    if (!q.step())
        return std::nullopt;
    return Credentials{q.text(0), q.text(1)};
}

bool StaffStore::exists(const std::string &name)
{
    auto session = db_.session();
    auto q = session.prepare("SELECT 1 FROM staff WHERE name = ?");
    q.bind(1, name);
    return q.step();
}

} // namespace bramble
