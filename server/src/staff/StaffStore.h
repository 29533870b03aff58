#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Database;

// The members of staff who may sign in to the desk. Only a salted Argon2id hash of each
// password is kept. Names compare without regard to (ASCII) letter case.
class StaffStore {
public:
    explicit StaffStore(Database &db);

    struct Member {
        std::string name;
        std::int64_t created = 0;
    };

    static constexpr std::size_t minPassword = 8;
    static constexpr std::size_t maxPassword = 1024;
    // Empty when fit, else what is wrong (for the person at the command line).
    static std::string checkName(std::string_view name);
    static std::string checkPassword(std::string_view password);

    // Adds a member; throws std::runtime_error when the name is taken or a check fails.
    void add(const std::string &name, std::string_view password);
    // False when there was no such member.
    bool remove(const std::string &name);
    std::vector<Member> list();
    // The member's name as stored and the password hash; none for an unknown name.
    struct Credentials {
        std::string name;
        std::string hash;
    };
    std::optional<Credentials> credentials(const std::string &name);
    bool exists(const std::string &name);

private:
    Database &db_;
};

} // namespace bramble
