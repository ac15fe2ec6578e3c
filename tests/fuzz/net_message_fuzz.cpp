// Fuzz target of the message readers: the first byte chooses the direction (even: a packet from
// a connected client to its server, odd: a packet from the server to a client), the rest is the
// packet. Whatever it holds, the process must go on: at worst that one connection closes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/engine/net/NetKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // Each input starts from a fresh state: nothing of the last one may pile up over a run.
    nettest::Probe::clientStops.clear();
    nettest::Session s;
    engine::Log::SetConsoleEnabled(std::getenv("FUZZ_LOG") != nullptr);  // FUZZ_LOG=1 shows what an input did
    s.StartServer();
    auto& client = s.AddClient();
    if (!s.AllReady()) return 0;
    s.SpawnOnServer("NetCube");
    s.Pump(1);
    const std::uint8_t* packet = data + 1;
    const std::size_t length = size - 1;
    if (data[0] % 2 == 0) {
        client.Client()->Transport()->Send(engine::Channel::Reliable, packet, length);
    } else {
        int conn = s.server->Server()->Connections().front()->ConnectionId();
        s.server->Server()->Transport().Send(conn, data[0] % 4 == 1 ? engine::Channel::Reliable : engine::Channel::Unreliable,
                                              packet, length);
    }
    s.Pump(3);
    return 0;
}
