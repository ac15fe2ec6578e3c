/*
 * Picks the first IPv4 entry in the order the replaceable address source gives.
 */
#include "game/net/connect/GetIpAddress.h"

#include <stdexcept>

std::string GetIpAddress::GetLocalIpAddress() {
    for (const engine::HostAddress& address : Addresses())
        if (address.IPv4) return address.Text;
    throw std::runtime_error("No network adapters with an IPv4 address in the system!");
}
