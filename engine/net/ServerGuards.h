#pragma once
// What a server allows a single peer, so that no peer can lock others out or fill the log:
// how long a new connection may take to greet, how many may wait for their greeting at once,
// how much memory one of its messages may decode into, and how many of its messages the
// server may have to refuse before it closes the connection. Operators set them; servers copy
// them when they start.

#include <cstddef>

namespace engine {

struct ServerGuards {
    // Seconds a new connection has to send a valid hello; then it is closed.
    double HelloTimeout = 5.0;
    // Connections waiting for their hello at once, apart from the connections being served; a
    // newcomer beyond it closes the one that has waited longest.
    int MaxAwaitingHello = 64;
    // Memory one incoming message may decode into (texts, list elements, records).
    std::size_t MessageMemoryBudget = 16u * 1024 * 1024;
    // Refused messages (commands for objects that do not exist or belong to another
    // connection, calls sent the wrong way, handlers that failed) within RefusalWindow seconds
    // that close a connection.
    int MaxRefusedMessages = 50;
    double RefusalWindow = 10.0;
    // Of each kind of repeated warning about one connection, the lines logged per window; the
    // rest are counted in one summary line.
    int WarningsPerWindow = 5;

    // The guards of servers that are given none: the operator's settings once read.
    static ServerGuards& Default() {
        static ServerGuards guards;
        return guards;
    }
};

}  // namespace engine
