/*
 * Finds the address a request should be counted under and reads the networks of trusted proxies.
 * All text goes through parseAddress, which gives IPv4 and IPv6 one binary form, so that contains
 * can compare them bit by bit. For a request, the walk starts at the peer and moves outward
 * through the forwarded addresses for as long as each one is trusted; limitKey then widens an IPv6
 * result to its network.
 */
#include "ClientAddress.h"

#include "TextCodec.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>

namespace bramble {

namespace {
// Reads one bare address, with no port, brackets or prefix, as a network of exactly that address.
std::optional<ClientAddress::Network> parseAddress(std::string_view text)
{
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN)
        return std::nullopt;
    // inet_pton needs a terminated string, which a string_view does not promise. The length check
    // above leaves room for the final zero.
    char buf[INET6_ADDRSTRLEN] = {};
    std::memcpy(buf, text.data(), text.size());
    ClientAddress::Network n;
    if (::inet_pton(AF_INET, buf, n.bytes.data()) == 1) {
        n.v4 = true;
        n.prefix = 32;
        return n;
    }
    if (::inet_pton(AF_INET6, buf, n.bytes.data()) != 1)
        return std::nullopt;
    static const std::uint8_t mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(n.bytes.data(), mapped, 12) == 0) {
        std::memmove(n.bytes.data(), n.bytes.data() + 12, 4);
        std::memset(n.bytes.data() + 4, 0, 12);
        n.v4 = true;
        n.prefix = 32;
        return n;
    }
    n.prefix = 128;
    return n;
}

// The whole text must be the number: "80x" stops early and fails, "65536" is out of range, and an
// empty text is refused.
bool isPort(std::string_view s)
{
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), port);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && port <= 65535;
}
} // namespace

bool ClientAddress::Network::contains(const Network &address) const
{
    if (address.v4 != v4)
        return false;
    const int whole = prefix / 8, rest = prefix % 8;
    if (std::memcmp(bytes.data(), address.bytes.data(), static_cast<std::size_t>(whole)) != 0)
        return false;
    // Also keeps a /128 from reading bytes[16], one past the end of the array.
    if (rest == 0)
        return true;
    const auto mask = static_cast<std::uint8_t>(0xFF << (8 - rest));
    return (bytes[static_cast<std::size_t>(whole)] & mask) == (address.bytes[static_cast<std::size_t>(whole)] & mask);
}

// Without a slash the result is a single address. Bits beyond the prefix are kept as written,
// which does no harm because contains ignores them.
std::optional<ClientAddress::Network> ClientAddress::parseNetwork(std::string_view text)
{
    const auto slash = text.find('/');
    auto n = parseAddress(text.substr(0, slash));
    if (!n || slash == std::string_view::npos)
        return n;
    const std::string_view bits = text.substr(slash + 1);
    int prefix = -1;
    const auto [end, ec] = std::from_chars(bits.data(), bits.data() + bits.size(), prefix);
    const bool mappedV4 = n->v4 && text.find(':') != std::string_view::npos;
    const int max = n->v4 && !mappedV4 ? 32 : 128;
    if (bits.empty() || ec != std::errc() || end != bits.data() + bits.size() || prefix < 0 || prefix > max)
        return std::nullopt;
    if (mappedV4) {
        if (prefix < 96)
            return std::nullopt; // wider than the mapped range: not one IPv4 network
        prefix -= 96;
    }
    n->prefix = prefix;
    return n;
}

std::optional<ClientAddress::Network> ClientAddress::parseForwarded(std::string_view text)
{
    text = TextCodec::trim(text);
    if (text.starts_with('[')) {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view after = text.substr(close + 1);
        if (!after.empty() && !(after.front() == ':' && isPort(after.substr(1))))
            return std::nullopt;
        auto n = parseAddress(text.substr(1, close - 1));
        return n && !n->v4 ? n : std::nullopt;
    }
    const auto colon = text.find(':');
    if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
        // One colon: an IPv4 address with a port.
        auto n = parseAddress(text.substr(0, colon));
        return n && n->v4 && isPort(text.substr(colon + 1)) ? n : std::nullopt;
    }
    // No colon means a plain IPv4 address, two or more an IPv6 address without a port.
    return parseAddress(text);
}

std::string ClientAddress::text(const Network &address)
{
    char buf[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(address.v4 ? AF_INET : AF_INET6, address.bytes.data(), buf, sizeof buf);
    return buf;
}

ClientAddress::ClientAddress(std::vector<Network> trustedProxies) : trusted_(std::move(trustedProxies)) {}

bool ClientAddress::trusted(const Network &address) const
{
    for (const auto &network : trusted_)
        if (network.contains(address))
            return true;
    return false;
}

std::string ClientAddress::of(const std::string &peer, const std::vector<std::string> &forwardedFor) const
{
    const auto peerAddress = parseAddress(peer);
    if (!peerAddress)
        return peer;
    Network client = *peerAddress;
    if (trusted_.empty() || !trusted(client))
        return text(client);
    // The proxies append as they pass the request on: the nearest hop is the last address.
    for (auto line = forwardedFor.rbegin(); line != forwardedFor.rend(); ++line) {
        std::string_view rest = *line;
        while (!rest.empty()) {
            const auto comma = rest.rfind(',');
            const std::string_view item = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
            // Empty items, as in "a,,b", are skipped and do not end the walk.
            if (TextCodec::trim(item).empty())
                continue;
            const auto hop = parseForwarded(item);
            if (!hop)
                return text(client); // what the proxy reported cannot be read: count the proxy
            client = *hop;
            if (!trusted(client))
                return text(client);
        }
    }
    // Every hop was trusted, so the farthest one counts, or the peer when nothing was forwarded.
    return text(client);
}

std::string ClientAddress::limitKey(const std::string &address)
{
    auto n = parseAddress(address);
    if (!n || n->v4)
        return address;
    // The first 8 bytes are the /64: "2001:db8:1:2:3:4:5:6" gives "2001:db8:1:2::/64". IPv4 and
    // unreadable text were returned unchanged above.
    std::memset(n->bytes.data() + 8, 0, 8);
    return text(*n) + "/64";
}

} // namespace bramble
