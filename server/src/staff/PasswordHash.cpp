/*
 * Wraps libsodium to hash and check passwords, draw random tokens, digest them and compare texts.
 * The functions that hash or draw random bytes call start() first, so callers have no set-up step
 * of their own. No state is kept between calls.
 */
#include "PasswordHash.h"

#include <sodium.h>

#include <stdexcept>
#include <string>

namespace bramble {

namespace {
void start()
{
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure and repeated calls are fine.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

std::string hex(const unsigned char *data, std::size_t size)
{
    // One extra byte holds the NUL that sodium_bin2hex writes: 16 bytes need 33 characters, and
    // pop_back leaves 32.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.pop_back();
    return out;
}
} // namespace

std::string PasswordHash::hash(std::string_view password)
{
    start();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("not enough memory to hash a password");
    // The text ends in a NUL and carries its own salt and cost settings, which is why verify needs
    // nothing else.
    return out;
}

bool PasswordHash::verify(const std::string &stored, std::string_view password)
{
    start();
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

std::string PasswordHash::decoy() { return hash(randomToken(16)); }

std::string PasswordHash::randomToken(std::size_t bytes)
{
    start();
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    const std::string out = hex(reinterpret_cast<const unsigned char *>(raw.data()), raw.size());
    sodium_memzero(raw.data(), raw.size());
    return out;
}

std::string PasswordHash::digest(std::string_view token)
{
    start();
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(token.data()), token.size(), nullptr, 0);
    return hex(out, sizeof out);
}

bool PasswordHash::equal(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The empty case returns before sodium_memcmp, since an empty view may hold a null pointer.
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace bramble
