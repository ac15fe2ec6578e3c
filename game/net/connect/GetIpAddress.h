#pragma once
// The device's own local-network address, for showing a host's players where to join.

#include <functional>
#include <string>
#include <vector>

#include "engine/net/HostAddresses.h"

class GetIpAddress {
public:
    // The first IPv4 address of the device's host name, as text; throws std::runtime_error
    // "No network adapters with an IPv4 address in the system!" when it has none.
    static std::string GetLocalIpAddress();

    // Where the addresses come from: the system's resolver unless a test gives its own.
    static inline std::function<std::vector<engine::HostAddress>()> Addresses = engine::HostNameAddresses;
};
