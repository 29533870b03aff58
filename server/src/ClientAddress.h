#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// Who a request comes from, for the per-client limits. The peer of the connection, unless that
// peer is a proxy the server was told to trust (--trusted-proxy): then X-Forwarded-For is read
// from its right end, past every trusted proxy, to the first address that is not one. A client
// that is not a trusted proxy can write what it likes into X-Forwarded-For: it is never read.
class ClientAddress {
public:
    // An IPv4 or IPv6 address, or a network of them ("10.0.0.0/8", "2001:db8::/32"). IPv4-mapped
    // IPv6 addresses are taken as the IPv4 address they carry.
    struct Network {
        std::array<std::uint8_t, 16> bytes{};
        bool v4 = false;
        int prefix = 0; // bits that must match
        bool contains(const Network &address) const;
    };
    static std::optional<Network> parseNetwork(std::string_view text);
    // One address of X-Forwarded-For: plain, "[v6]" or "[v6]:port", or "v4:port".
    static std::optional<Network> parseForwarded(std::string_view text);
    static std::string text(const Network &address);

    explicit ClientAddress(std::vector<Network> trustedProxies = {});

    // The client of a request from `peer` carrying these X-Forwarded-For values (each header
    // line's value, in order), as text; the peer itself when it is not a trusted proxy.
    std::string of(const std::string &peer, const std::vector<std::string> &forwardedFor) const;
    // The key a client is counted under: its address, or for IPv6 its /64 network (one
    // household or device holds a whole /64).
    static std::string limitKey(const std::string &address);

private:
    bool trusted(const Network &address) const;
    std::vector<Network> trusted_;
};

} // namespace bramble
