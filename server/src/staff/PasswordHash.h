#pragma once
#include <string>
#include <string_view>

namespace bramble {

// Staff passwords as salted Argon2id hashes (libsodium's crypto_pwhash_str), and the few
// random values the desk needs. The clear password never leaves the caller.
class PasswordHash {
public:
    // Throws std::runtime_error when libsodium cannot start or is out of memory.
    static std::string hash(std::string_view password);
    // True when `password` matches `stored`; a malformed `stored` is simply false.
    static bool verify(const std::string &stored, std::string_view password);
    // A hash of a random password, verified against for unknown names so that they take as
    // long as known ones.
    static std::string decoy();
    // `bytes` random bytes as lower-case hex.
    static std::string randomToken(std::size_t bytes = 32);
    // A fixed-length digest (hex) of a token, the key under which it is kept.
    static std::string digest(std::string_view token);
    // Compares two texts in time that depends only on their lengths.
    static bool equal(std::string_view a, std::string_view b);
};

} // namespace bramble
