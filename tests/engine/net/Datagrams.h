/*
 * Sends bursts of equally sized datagrams to one loopback port through a UDP socket that the
 * object owns from construction to destruction.
 */
#pragma once
// A raw UDP socket on loopback, for datagrams no peer of the game would send.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

class Datagrams {
public:
    explicit Datagrams(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        to_.sin_family = AF_INET;
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to_.sin_port = htons(port);
    }
    ~Datagrams() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would hold the same descriptor, and the second destructor would close it again,
    // perhaps after its number had been reused.
    Datagrams(const Datagrams&) = delete;
    Datagrams& operator=(const Datagrams&) = delete;
    void Send(std::size_t bytes, int count) {
        std::vector<std::uint8_t> d(bytes, 0x5A);
        for (int i = 0; i < count; ++i)
            ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
    }

private:
    int fd_;
    sockaddr_in to_{};
};
