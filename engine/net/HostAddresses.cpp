/*
 * Looks up the machine's own name and turns each IPv4 or IPv6 result into text, giving an empty
 * list when either lookup fails.
 */
#include "engine/net/HostAddresses.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace engine {

std::vector<HostAddress> HostNameAddresses() {
    std::vector<HostAddress> out;
    std::array<char, 256> name{};
    // The zeroed buffer and the byte held back keep the name terminated even when it is cut short.
    if (::gethostname(name.data(), name.size() - 1) != 0) return out;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps the resolver from listing an address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.data(), nullptr, &hints, &list) != 0) return out;
    for (addrinfo* a = list; a; a = a->ai_next) {
        std::array<char, INET6_ADDRSTRLEN> text{};
        HostAddress address;
        if (a->ai_family == AF_INET) {
            address.IPv4 = true;
            ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text.data(), text.size());
        } else if (a->ai_family == AF_INET6) {
            ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr, text.data(), text.size());
        } else {
            continue;
        }
        address.Text = text.data();
        // A linear search drops repeats without disturbing the resolver's order.
        if (std::find(out.begin(), out.end(), address) == out.end()) out.push_back(std::move(address));
    }
    ::freeaddrinfo(list);
    return out;
}

}  // namespace engine
