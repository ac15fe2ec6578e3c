/*
 * Sends bytes that break the protocol, mostly to a server and once to a client, and checks that
 * the receiver closes the connection they came from. Messages are written by hand, usually framed
 * as a batch, and handed to the raw transport, which bypasses the code that would normally build
 * them. The tests then pump until the connection has dropped and look at the logged reason, at the
 * remaining connections or at a call from a client that behaved.
 */
#include <gtest/gtest.h>

#include "tests/engine/net/Fixtures.h"

namespace {

class HostileServer : public nettest::ServerAndTwoClients {};

using engine::net::Msg;
using nettest::Probe;
using nettest::Session;

// Gives one message a correct frame, so that the fault lies in the message itself. Cases about the
// framing or the packet size build their bytes without it.
std::vector<std::uint8_t> Framed(const engine::Writer& message) {
    engine::net::Batch b;
    b.Append(message);
    return b.Data().Data();
}

// Stops after the call id; the caller adds the arguments and with them the fault. Everything up to
// there is valid for component 0.
engine::Writer CommandMessage(std::uint32_t netId, const char* call) {
    engine::Writer m;
    m.WriteByte(static_cast<std::uint8_t>(Msg::Command));
    m.WriteUInt32(netId);
    m.WriteByte(0);
    m.WriteUInt32(engine::CallRegistry::IdOf("nettest::Probe", call));
    return m;
}

TEST(HostileWire, AMalformedMessageClosesOnlyItsConnection) {
    struct Case {
        const char* what;
        // Gets the bad client's own player id, because a command for an object of another
        // connection would be turned down before the fault under test is reached.
        std::function<std::vector<std::uint8_t>(std::uint32_t playerId)> packet;
    };
    const Case cases[] = {
        {"a truncated command",
         [](std::uint32_t id) {
             engine::Writer m = CommandMessage(id, "CmdSay");
             m.WriteInt32(1000);  // a text of 1000 bytes that is not there
             return Framed(m);
         }},
        {"trailing bytes after the arguments",
         [](std::uint32_t id) {
             engine::Writer m = CommandMessage(id, "CmdSetIndex");
             m.WriteUInt16(3);
             // CmdSetIndex has read its argument by now, so this byte is left over.
             m.WriteByte(9);
             return Framed(m);
         }},
        {"a message longer than the limit",
         [](std::uint32_t) {
             // Framed by hand: the length claims 100 MB and a single byte follows. The claim alone
             // has to close the connection, as the rest never comes.
             engine::Writer p;
             p.WriteUInt32(100 * 1024 * 1024);
             p.WriteByte(static_cast<std::uint8_t>(Msg::Ready));
             return p.Data();
         }},
        {"a packet larger than the limit", [](std::uint32_t) { return std::vector<std::uint8_t>(5 * 1024 * 1024, 0); }},
        {"garbage",
         [](std::uint32_t) {
             // A formula instead of random bytes makes a failure repeatable. It gives 11, 48, 85
             // and so on, and the cast wraps at 256: i = 7 gives 270, stored as 14.
             std::vector<std::uint8_t> g(64);
             for (std::size_t i = 0; i < g.size(); ++i) g[i] = static_cast<std::uint8_t>(i * 37 + 11);
             return g;
         }},
        {"an unknown message kind",
         [](std::uint32_t) {
             engine::Writer m;
             m.WriteByte(200);
             return Framed(m);
         }},
        {"an unknown call",
         [](std::uint32_t id) {
             engine::Writer m;
             m.WriteByte(static_cast<std::uint8_t>(Msg::Command));
             m.WriteUInt32(id);
             m.WriteByte(0);
             m.WriteUInt32(12345);
             return Framed(m);
         }},
        {"a component that does not exist",
         [](std::uint32_t id) {
             engine::Writer m;
             m.WriteByte(static_cast<std::uint8_t>(Msg::Command));
             m.WriteUInt32(id);
             // The object and the call are real; only the component index points at nothing.
             m.WriteByte(7);
             m.WriteUInt32(engine::CallRegistry::IdOf("nettest::Probe", "CmdThrow"));
             return Framed(m);
         }},
        {"a second hello",
         [](std::uint32_t) {
             // Magic and version are right, so the message can be refused only for coming a second
             // time.
             engine::Writer m;
             m.WriteByte(static_cast<std::uint8_t>(Msg::Hello));
             m.WriteUInt32(engine::net::kMagic);
             m.WriteUInt16(engine::net::kProtocolVersion);
             return Framed(m);
         }},
    };
    for (const auto& c : cases) {
        Session s;
        s.StartServer();
        auto& bad = s.AddClient();
        auto& good = s.AddClient();
        ASSERT_TRUE(s.AllReady());
        const std::uint32_t badPlayer = s.ServerPlayerOf(bad)->NetId();
        Probe& goodServer = *s.ServerPlayerOf(good);
        auto packet = c.packet(badPlayer);
        bad.Client()->Transport()->Send(engine::Channel::Reliable, packet.data(), packet.size());
        ASSERT_TRUE(s.PumpUntil([&] { return !bad.IsClientActive(); }, 30)) << c.what;
        EXPECT_EQ(s.server->ConnectionCount(), 1) << c.what;
        EXPECT_EQ(s.server->Server()->Find(badPlayer), nullptr) << c.what;
        EXPECT_TRUE(s.server->IsServerActive());
        // Called after the bad connection is gone, to show that the server still reads and runs
        // commands for the other one.
        s.LocalPlayer(good)->CmdSay(engine::String("still here"), 1);
        s.Pump(3);
        EXPECT_EQ(goodServer.said, std::vector<std::string>{"still here:1"}) << c.what;
    }
}

TEST(HostileWire, AGameReaderThatThrowsClosesOnlyItsConnectionAndOthersAreServedInTheSamePoll) {
    // Takes over how an int32 argument is read, so that the value 666 in CmdSay throws from inside
    // a reader the game supplied.
    engine::WireTypes::Register<std::int32_t>([](engine::Writer& w, const std::int32_t& v) { w.WriteInt32(v); },
                                              [](engine::Reader& r) {
                                                  std::int32_t v = r.ReadInt32();
                                                  if (v == 666) throw std::out_of_range("no such value");
                                                  return v;
                                              });
    Session s;
    s.StartServer();
    auto& bad = s.AddClient();
    auto& good = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    Probe& goodServer = *s.ServerPlayerOf(good);
    // Both calls are made before the pump, so the server has to get past the failure to reach the
    // second.
    s.LocalPlayer(bad)->CmdSay(engine::String("x"), 666);
    s.LocalPlayer(good)->CmdSay(engine::String("y"), 1);
    s.Pump(3);
    // The registration is not tied to the session and would otherwise still be in force in later
    // tests.
    engine::WireTypes::Unregister<std::int32_t>();
    EXPECT_FALSE(bad.IsClientActive());
    EXPECT_EQ(goodServer.said, std::vector<std::string>{"y:1"});
    EXPECT_EQ(s.server->ConnectionCount(), 1);
    EXPECT_TRUE(s.world.Logged("closed: message could not be read: no such value"));
}

TEST(HostileWire, TheServerLogsWhyItClosedAConnection) {
    Session s;
    s.StartServer();
    auto& bad = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    const int id = s.ServerPlayerOf(bad)->ConnectionToClient()->ConnectionId();
    // Sent without Framed. As the log line below shows, the server takes the second byte for the
    // message kind.
    std::vector<std::uint8_t> junk = {1, 99};
    bad.Client()->Transport()->Send(engine::Channel::Reliable, junk.data(), junk.size());
    s.Pump(3);
    EXPECT_TRUE(s.world.Logged("Connection " + std::to_string(id) + " (memory:" + std::to_string(id) +
                               ") closed: malformed message: unexpected message kind 99"));
}

TEST(HostileWire, APeerThatDoesNotGreetIsClosed) {
    Session s;
    s.StartServer();
    // A bare transport client sends no hello. Its first message is a well-formed Ready, so the
    // connection closes over the missing greeting and not over bad bytes.
    engine::MemoryTransportClient raw;
    raw.Connect("localhost", s.server->ServerPort());
    s.Pump(2);
    engine::Writer ready;
    ready.WriteByte(static_cast<std::uint8_t>(Msg::Ready));
    auto packet = Framed(ready);
    raw.Send(engine::Channel::Reliable, packet.data(), packet.size());
    s.Pump(2);
    EXPECT_FALSE(raw.IsConnected());
    EXPECT_EQ(s.server->ConnectionCount(), 0);
    EXPECT_TRUE(s.world.Logged("a connection must begin with its hello"));
}

TEST_F(HostileServer, AClientClosesItsConnectionOnAMalformedMessageFromTheServer) {
    // Ends after the template id, so the client runs out of bytes while reading the rest of the
    // spawn.
    engine::Writer spawn;
    spawn.WriteByte(static_cast<std::uint8_t>(Msg::Spawn));
    spawn.WriteUInt32(999);
    spawn.WriteUInt32(engine::Templates::IdOf("NetCube"));
    auto packet = Framed(spawn);
    const int conn = s.ServerPlayerOf(a)->ConnectionToClient()->ConnectionId();
    // Addressed to a's connection alone, which is why b has to stay connected.
    s.server->Server()->Transport().Send(conn, engine::Channel::Reliable, packet.data(), packet.size());
    ASSERT_TRUE(s.PumpUntil([&] { return !a.IsClientActive(); }, 30));
    EXPECT_TRUE(s.world.Logged("Connection to the server closed: malformed message: message truncated"));
    // The server learns of the close after a does, so it gets a few frames of its own.
    EXPECT_TRUE(s.PumpUntil([&] { return s.server->ConnectionCount() == 1; }, 5));
    EXPECT_TRUE(b.IsClientConnected());
}

}  // namespace
