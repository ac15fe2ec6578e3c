#pragma once
// The addresses the device's own host name resolves to, as the system's resolver gives them.

#include <string>
#include <vector>

namespace engine {

struct HostAddress {
    bool IPv4 = false;
    std::string Text;  // "192.168.1.4", "fe80::1"
    bool operator==(const HostAddress&) const = default;
};

// In the resolver's order, each address once; empty when the name does not resolve.
std::vector<HostAddress> HostNameAddresses();

}  // namespace engine
