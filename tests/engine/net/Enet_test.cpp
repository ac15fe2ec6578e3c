/*
 * Runs servers, hosts and clients over real sockets and checks spawning, state, calls and
 * disconnects from end to end. Delivery takes real time here, so the tests wait with PumpUntil for
 * a visible result where a fixed number of frames would not do. The last test uses no session and
 * polls a bare server and client transport by hand.
 */
#include <gtest/gtest.h>

#include "tests/engine/net/NetKit.h"

// The same session over ENet on loopback: real UDP, free ports picked by the system.
namespace {

using nettest::GroupOf;
using nettest::Probe;
using nettest::Session;
using nettest::Wire;

TEST(EnetLoopback, AServerAndTwoClientsSpawnSyncAndCallAcrossGroups) {
    Session s(Wire::Enet);
    s.StartServer();
    ASSERT_NE(s.server->ServerPort(), 0);
    auto& a = s.AddClient();
    auto& b = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    Probe& pa = *s.ServerPlayerOf(a);
    Probe& pb = *s.ServerPlayerOf(b);
    // a and b are put in different groups, so the cube spawned into group 1 is visible to a alone.
    pa.Identity()->SetGroup(GroupOf(1));
    pb.Identity()->SetGroup(GroupOf(2));
    auto& cube = s.SpawnOnServer("NetCube", GroupOf(1));
    Probe& c = *cube.GetComponent<Probe>();
    const std::uint32_t id = c.NetId();
    ASSERT_TRUE(s.PumpUntil([&] { return s.On(a, id) != nullptr; }));
    // Means something only after the wait above: once a has the cube, its spawn has gone out and b
    // was passed over.
    EXPECT_EQ(s.On(b, id), nullptr);

    c.Score = 21;
    c.RpcPing(4);
    cube.transform().SetPosition(engine::Vector3(0.f, 0.f, 3.f));
    // The score, the call and the position need not arrive together, so one condition waits for
    // all three.
    ASSERT_TRUE(s.PumpUntil([&] {
        Probe* copy = s.On(a, id);
        return copy && copy->Score.Get() == 21 && !copy->pings.empty() &&
               copy->gameObject().GetComponent<engine::NetworkTransform>()->TargetPosition().z == 3.f;
    }));

    s.LocalPlayer(a)->CmdSay(engine::String("over udp"), 9);
    ASSERT_TRUE(s.PumpUntil([&] { return !pa.said.empty(); }));
    EXPECT_EQ(pa.said, std::vector<std::string>{"over udp:9"});

    c.Identity()->SetGroup(GroupOf(2));
    ASSERT_TRUE(s.PumpUntil([&] { return s.On(a, id) == nullptr && s.On(b, id) != nullptr; }));
    // The score was set while b could not see the cube, so b can only have it from the state sent
    // with the spawn.
    EXPECT_EQ(s.On(b, id)->Score.Get(), 21);
}

TEST(EnetLoopback, GarbageFromOneClientClosesOnlyItsConnection) {
    Session s(Wire::Enet);
    s.StartServer();
    auto& bad = s.AddClient();
    auto& good = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    std::vector<std::uint8_t> junk(40, 0xAB);
    // Goes straight to the transport without a batch around it, so the server cannot read it as a
    // message.
    bad.Client()->Transport()->Send(engine::Channel::Reliable, junk.data(), junk.size());
    bad.Client()->Transport()->Flush();
    // The server drops the connection first, and the bad client goes inactive once that reaches
    // it.
    ASSERT_TRUE(s.PumpUntil([&] { return s.server->ConnectionCount() == 1; }));
    ASSERT_TRUE(s.PumpUntil([&] { return !bad.IsClientActive(); }));
    s.LocalPlayer(good)->CmdSay(engine::String("fine"), 1);
    Probe& goodServer = *s.ServerPlayerOf(good);
    ASSERT_TRUE(s.PumpUntil([&] { return !goodServer.said.empty(); }));
    EXPECT_TRUE(s.world.Logged("closed: malformed message"));
}

TEST(EnetLoopback, AHostServesARemoteClient) {
    Session s(Wire::Enet);
    auto& host = s.StartHost();
    auto& remote = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    Probe& own = *s.LocalPlayer(host);
    own.Index = 6;
    own.RpcPing(1);
    ASSERT_TRUE(s.PumpUntil([&] {
        Probe* copy = s.On(remote, own.NetId());
        return copy && copy->Index.Get() == 6 && copy->pings.size() == 1;
    }));
    // The host is server and client at once, yet one change must run its hook only once.
    EXPECT_EQ(own.indexHooks.size(), 1u);
    EXPECT_EQ(own.pings, std::vector<int>{1});
    host.StopHost();
    ASSERT_TRUE(s.PumpUntil([&] { return !remote.IsClientActive(); }));
}

TEST(EnetLoopback, AnAddressThatCannotBeResolvedIsReportedNotThrown) {
    Session s(Wire::Enet);
    auto& c = s.MakeManager("Client");
    c.NetworkAddress = "";
    // The failure does not come out of this call. It shows while pumping, as a client that is no
    // longer active and a stored reason.
    EXPECT_NO_THROW(c.StartClient());
    ASSERT_TRUE(s.PumpUntil([&] { return !c.IsClientActive(); }, 10));
    EXPECT_EQ(c.LastDisconnectReason(), "cannot resolve address ''");
}

TEST(EnetLoopback, OnePollHandsOverABoundedNumberOfEventsAndTheRestFollow) {
    engine::EnetTransportServer server("127.0.0.1", 4);
    std::string error;
    ASSERT_TRUE(server.Listen(0, error)) << error;
    engine::EnetTransportClient client;
    client.Connect("127.0.0.1", server.Port());
    std::vector<engine::TransportEvent> events;
    // Both ends have to be polled in turn, since each handles its part of the handshake only
    // inside Poll.
    for (int i = 0; i < 500 && !client.IsConnected(); ++i) {
        server.Poll(events);
        client.Poll(events);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(client.IsConnected());
    // Takes in what the handshake left on the server, so that the counts below hold only the
    // flood.
    server.Poll(events);

    const int sent = 6000;  // a flood larger than one poll takes
    const std::uint8_t byte = 7;
    for (int i = 0; i < sent; ++i) client.Send(engine::Channel::Unreliable, &byte, 1);
    client.Flush();
    // Lets the datagrams reach the server's socket first, so that the single poll below meets a
    // full queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    events.clear();
    server.Poll(events);
    // With 6000 sent and at most 4096 handed over, at least 1904 must be left for later polls.
    EXPECT_LE(events.size(), 4096u);
    std::size_t received = events.size();
    // Clearing before each poll makes size the count of that poll alone. The loop ends early once
    // all 6000 are in, and otherwise after 200 rounds.
    for (int i = 0; i < 200 && received < static_cast<std::size_t>(sent); ++i) {
        events.clear();
        server.Poll(events);
        received += events.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(received, static_cast<std::size_t>(sent));
}

}  // namespace
