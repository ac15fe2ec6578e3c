/*
 * Sends packets both ways over a connected in-memory server and client and hands each received
 * buffer back to the end that polled it. The same four packets go round twice, so the second round
 * has to run on buffers used in the first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/MemoryTransport.h"

namespace {

// Values count up from first and wrap at 256: in Bytes(900, 1) index 254 holds 255 and index 255
// holds 0.
std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t first) {
    std::vector<std::uint8_t> v(size);
    for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<std::uint8_t>(first + i);
    return v;
}

struct Pair {
    engine::MemoryTransportServer server;
    engine::MemoryTransportClient client;
    int connection = 0;
    Pair() {
        std::string error;
        EXPECT_TRUE(server.Listen(0, error)) << error;
        // The port is known only after Listen, which was asked for port 0.
        client.Connect("memory", server.Port());
        std::vector<engine::TransportEvent> e;
        server.Poll(e);
        EXPECT_EQ(e.size(), 1u);
        connection = e.empty() ? 0 : e[0].Connection;
        e.clear();
        // Takes the client's own connection events out of the way, so that later polls give
        // exactly one event per packet.
        client.Poll(e);
    }
};

// Payload buffers handed back are used again, and each later packet reads exactly as sent: a
// reused buffer never shows what an earlier, longer packet left in it.
TEST(MemoryTransport, HandedBackBuffersCarryLaterPacketsExactly) {
    Pair p;
    // Short packets follow the 900-byte one, so leftover bytes or a stale length would show in the
    // comparison.
    const std::vector<std::vector<std::uint8_t>> sent = {Bytes(900, 1), Bytes(3, 100), Bytes(0, 0), Bytes(40, 7)};
    std::vector<engine::TransportEvent> got;
    for (int round = 0; round < 2; ++round)
        for (const auto& packet : sent) {
            p.server.Send(p.connection, engine::Channel::Reliable, packet.data(), packet.size());
            p.client.Send(engine::Channel::Unreliable, packet.data(), packet.size());
            for (engine::TransportEnd* end : {static_cast<engine::TransportEnd*>(&p.client),
                                              static_cast<engine::TransportEnd*>(&p.server)}) {
                got.clear();
                if (end == &p.client) p.client.Poll(got);
                else p.server.Poll(got);
                ASSERT_EQ(got.size(), 1u);
                EXPECT_EQ(got[0].Type, engine::TransportEvent::Kind::Data);
                EXPECT_EQ(got[0].Payload, packet);
                if (round == 1) {
                    // Even the empty packet must arrive with room for 900 bytes, which shows that
                    // its buffer came from the recycled ones.
                    EXPECT_GE(got[0].Payload.capacity(), 900u) << "a fresh buffer";
                }
                end->Recycle(got);
            }
        }
    EXPECT_EQ(p.client.BytesReceived(), p.server.BytesReceived());
}

}  // namespace
