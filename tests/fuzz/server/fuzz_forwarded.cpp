// Fuzz target: the trusted-proxy networks and X-Forwarded-For. The first line names the trusted
// networks (separated by spaces), the second the peer, every further line is one header value.
// Whatever the input, the client is an address: the peer, or one that was in the header.
#include "ClientAddress.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using bramble::ClientAddress;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= input.size();) {
        const auto end = std::min(input.find('\n', at), input.size());
        lines.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    std::vector<ClientAddress::Network> trusted;
    std::string_view networks = lines[0];
    while (!networks.empty()) {
        const auto space = std::min(networks.find(' '), networks.size());
        if (const auto n = ClientAddress::parseNetwork(networks.substr(0, space)))
            trusted.push_back(*n);
        networks.remove_prefix(std::min(space + 1, networks.size()));
    }
    const std::string peer = lines.size() > 1 ? lines[1] : "127.0.0.1";
    const std::vector<std::string> forwarded(lines.begin() + std::min<std::size_t>(2, lines.size()), lines.end());
    const std::string client = ClientAddress(trusted).of(peer, forwarded);
    if (client != peer && !ClientAddress::parseNetwork(client))
        __builtin_trap(); // neither the peer nor an address
    if (trusted.empty() && client != peer && ClientAddress::parseNetwork(peer) &&
        ClientAddress::text(*ClientAddress::parseNetwork(peer)) != client)
        __builtin_trap(); // the header was read from a peer nobody trusts
    (void)ClientAddress::limitKey(client);
    return 0;
}
