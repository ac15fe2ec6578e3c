/*
 * Makes remote calls inside one session that holds the server and its clients, then checks on
 * which peers the handlers ran. A test picks the server's copy of a player with ServerPlayerOf, a
 * client's own copy with LocalPlayer or another peer's copy with On, calls on it, and reads the
 * lists said, pings and pongs that the handlers fill. Commands go from client to server, and Rpc
 * and Target calls go the other way. Between separate peers nothing arrives until the session is
 * pumped, so the checks follow a Pump; a host's own client runs its calls at once.
 */
#include <gtest/gtest.h>

#include "engine/net/StableId.h"
#include "tests/engine/net/Fixtures.h"

namespace {

// Supplies the running session s with clients a and b. Tests that need a host, or a fresh session
// for each case, build their own Session under RemoteCallSessions instead.
class RemoteCalls : public nettest::ServerAndTwoClients {};

using nettest::Probe;
using nettest::Session;

// The class part must match the registered name, namespace included, because the id is a hash of
// exactly this text.
std::uint32_t CallId(const char* name) { return engine::CallRegistry::IdOf("nettest::Probe", name); }

// One framed message of the layer, as a transport packet.
std::vector<std::uint8_t> Packet(engine::net::Msg kind, std::uint32_t netId, std::uint32_t callId,
                                 const engine::Writer& payload = {}) {
    // The header takes 10 bytes: 1 for the kind, 4 for the net id, 1 zero byte and 4 for the call
    // id. The arguments follow without a length of their own.
    engine::Writer m;
    m.WriteByte(static_cast<std::uint8_t>(kind));
    m.WriteUInt32(netId);
    m.WriteByte(0);
    m.WriteUInt32(callId);
    m.WriteBytes(payload.Bytes(), payload.Size());
    // The batch adds the framing a receiver expects, so the packet is judged by the call it names
    // and not dropped as malformed.
    engine::net::Batch batch;
    batch.Append(m);
    return batch.Data().Data();
}

TEST(CallIds, IdsAreHashesOfClassAndNameTheSameInEveryProcess) {
    // A literal pins the hash itself. Comparing two IdOf results would still pass after a change
    // that made old and new peers disagree.
    EXPECT_EQ(engine::CallRegistry::IdOf("PlayerController", "CmdHostGame"), 0xC228AE7Eu);
    const engine::CallInfo* info = engine::CallRegistry::Find(CallId("CmdSay"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Name, "CmdSay");
    EXPECT_EQ(info->ClassName, "nettest::Probe");
    EXPECT_EQ(info->Kind, engine::CallKind::Command);
    EXPECT_EQ(engine::CallRegistry::Find(CallId("TargetPong"))->Kind, engine::CallKind::TargetRpc);
}

TEST_F(RemoteCalls, ACommandRunsOnlyWhenItComesFromTheOwningConnection) {
    Probe& serverA = *s.ServerPlayerOf(a);
    s.LocalPlayer(a)->CmdSay(engine::String("mine"), 1);
    // b calls through its own copy of a's player. The command does travel to the server, and the
    // refusal happens there.
    s.On(b, serverA.NetId())->CmdSay(engine::String("not mine"), 2);
    s.Pump(3);
    EXPECT_EQ(serverA.said, std::vector<std::string>{"mine:1"});
    // The refusal names the sender, so the expected id comes from b's player and not from the
    // object's owner.
    const int bConnection = s.ServerPlayerOf(b)->ConnectionToClient()->ConnectionId();
    EXPECT_TRUE(s.world.LoggedExactly("Command CmdSay refused: connection " + std::to_string(bConnection) +
                                      " does not own object " + std::to_string(serverA.NetId())));
    EXPECT_TRUE(b.IsClientConnected());
}

TEST_F(RemoteCalls, ClientCallsReachEveryObserverAndTargetCallsOnlyTheOwner) {
    Probe& serverA = *s.ServerPlayerOf(a);
    serverA.RpcPing(7);
    serverA.TargetPong(8);
    s.Pump(3);
    // Each peer holds its own Probe for the same object, so the lists of one copy tell what ran on
    // that peer alone.
    Probe& onA = *s.LocalPlayer(a);
    Probe& onB = *s.On(b, serverA.NetId());
    EXPECT_EQ(onA.pings, std::vector<int>{7});
    EXPECT_EQ(onB.pings, std::vector<int>{7});
    EXPECT_EQ(onA.pongs, std::vector<int>{8});
    EXPECT_TRUE(onB.pongs.empty());
    EXPECT_TRUE(serverA.pings.empty());  // a dedicated server is no client
}

TEST(RemoteCallSessions, ACallArrivingOnTheWrongSideIsRefusedWithItsLogLine) {
    struct Case {
        engine::net::Msg kind;
        const char* call;
        bool toServer;
        const char* line;
    };
    const Case cases[] = {
        {engine::net::Msg::Command, "RpcPing", true, "RPC RpcPing called on server."},
        {engine::net::Msg::Command, "TargetPong", true, "TargetRPC TargetPong called on server."},
        {engine::net::Msg::Call, "CmdSay", false, "Command CmdSay called on client."},
    };
    // Each case gets a new session, so a log line or list entry left by one case cannot satisfy
    // the next.
    for (const auto& c : cases) {
        Session s;
        s.StartServer();
        auto& a = s.AddClient();
        ASSERT_TRUE(s.AllReady());
        Probe& serverA = *s.ServerPlayerOf(a);
        engine::Writer args;
        args.Write(engine::String("x"));
        args.WriteInt32(1);
        // The two cases of kind Command name calls that take one int, so the string and int
        // written for CmdSay are replaced. With arguments that fit, only the direction is left to
        // refuse.
        if (c.kind == engine::net::Msg::Command) args.Clear(), args.WriteInt32(5);
        // Built by hand because the ordinary call functions refuse to send from the wrong side, so
        // such a packet would never leave.
        auto packet = Packet(c.kind, serverA.NetId(), CallId(c.call), args);
        if (c.toServer) a.Client()->Transport()->Send(engine::Channel::Reliable, packet.data(), packet.size());
        else
            s.server->Server()->Transport().Send(serverA.ConnectionToClient()->ConnectionId(), engine::Channel::Reliable,
                                                 packet.data(), packet.size());
        s.Pump(3);
        EXPECT_TRUE(s.world.Log().Has(engine::LogLevel::Error, c.line)) << c.line;
        EXPECT_TRUE(serverA.said.empty() && serverA.pings.empty() && serverA.pongs.empty());
        EXPECT_TRUE(s.LocalPlayer(a)->pings.empty() && s.LocalPlayer(a)->pongs.empty());
        EXPECT_TRUE(a.IsClientConnected()) << c.line;
    }
}

TEST_F(RemoteCalls, ASenderOnTheWrongSideSendsNothing) {
    Probe& serverA = *s.ServerPlayerOf(a);
    // Each of the three calls starts on the copy that should receive it, and the sender itself
    // stops it with a log line.
    serverA.CmdSay(engine::String("x"), 1);
    s.LocalPlayer(a)->RpcPing(1);
    s.LocalPlayer(a)->TargetPong(1);
    s.Pump(3);
    EXPECT_TRUE(s.world.LoggedExactly("Command CmdSay was not sent: no client runs for this object."));
    EXPECT_TRUE(s.world.LoggedExactly("RPC RpcPing was not sent: no server runs for this object."));
    EXPECT_TRUE(s.world.LoggedExactly("TargetRPC TargetPong was not sent: no server runs for this object."));
    EXPECT_TRUE(serverA.said.empty());
    EXPECT_TRUE(s.LocalPlayer(a)->pings.empty());
}

TEST_F(RemoteCalls, AHandlerThatThrowsIsLoggedAndTheServerGoesOn) {
    // The throwing command goes first, so "after:1" shows that later commands of the same
    // connection still run, and "other:2" shows the same for another connection.
    s.LocalPlayer(a)->CmdThrow();
    s.LocalPlayer(a)->CmdSay(engine::String("after"), 1);
    s.LocalPlayer(b)->CmdSay(engine::String("other"), 2);
    s.Pump(3);
    EXPECT_TRUE(s.world.LoggedExactly("Command CmdThrow threw: boom"));
    EXPECT_EQ(s.ServerPlayerOf(a)->said, std::vector<std::string>{"after:1"});
    EXPECT_EQ(s.ServerPlayerOf(b)->said, std::vector<std::string>{"other:2"});
    EXPECT_TRUE(a.IsClientConnected());
}

TEST_F(RemoteCalls, ManyLargeCommandsOfOneFrameArriveInOrderWithoutOverflowingAPacket) {
    Probe& own = *s.LocalPlayer(a);
    // Each text is 61,440 bytes, so 80 of them put 4,915,200 bytes into one frame and the layer
    // has to spread them over several packets.
    const std::string text(60 * 1024, 'x');  // 80 of them exceed the largest packet a server takes
    for (int i = 0; i < 80; ++i) own.CmdSay(engine::String(text), i);
    s.Pump(4);
    EXPECT_TRUE(a.IsClientConnected());
    const auto& said = s.ServerPlayerOf(a)->said;
    ASSERT_EQ(said.size(), 80u);
    EXPECT_EQ(said.back(), text + ":79");
}

TEST_F(RemoteCalls, CommandsKeepTheirOrderAndASpawnArrivesBeforeCallsOfItsObject) {
    for (int i = 0; i < 50; ++i) s.LocalPlayer(a)->CmdSay(engine::String("n"), i);
    auto& g = s.SpawnOnServer("NetCube");
    Probe& cube = *g.GetComponent<Probe>();
    // Called before any pump, so the spawn and this call are both still waiting to go out. If the
    // call overtook the spawn, the client would log "no such object" and lose the ping.
    cube.RpcPing(1);
    cube.Score = 4;
    cube.RpcPing(2);
    s.Pump(4);
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) expected.push_back("n:" + std::to_string(i));
    EXPECT_EQ(s.ServerPlayerOf(a)->said, expected);
    Probe* copy = s.On(a, cube.NetId());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pings, (std::vector<int>{1, 2}));
    EXPECT_EQ(copy->Score.Get(), 4);
    EXPECT_FALSE(s.world.Logged("no such object"));
}

TEST(RemoteCallSessions, OnAHostTheLocalClientsCallsAreDeliveredAtOnce) {
    Session s;
    s.StartHost();
    auto& remote = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    Probe& own = *s.LocalPlayer(*s.server);
    // On a host one Probe serves as both the server's object and the local client's, so own
    // records both ends. No Pump stands between call and check, which is what proves immediate
    // delivery.
    own.CmdSay(engine::String("host"), 1);
    EXPECT_EQ(own.said, std::vector<std::string>{"host:1"});
    own.RpcPing(2);
    EXPECT_EQ(own.pings, std::vector<int>{2});
    own.TargetPong(3);
    EXPECT_EQ(own.pongs, std::vector<int>{3});
    own.CmdSetIndex(4);
    EXPECT_EQ(own.Index.Get(), 4);
    s.Pump(4);
    Probe& copy = *s.On(remote, own.NetId());
    EXPECT_EQ(copy.pings, std::vector<int>{2});
    EXPECT_TRUE(copy.pongs.empty());
    EXPECT_EQ(copy.Index.Get(), 4);
    // Checked without a pump, since a command from the host's own client is accepted or refused
    // within the call.
    s.On(*s.server, s.ServerPlayerOf(remote)->NetId())->CmdSay(engine::String("theirs"), 5);
    EXPECT_TRUE(s.ServerPlayerOf(remote)->said.empty());  // the host does not own it
}

TEST(RemoteCallSessions, AHostsOwnClientMayDropAnotherConnectionWhileAClientCallIsSent) {
    Session s;
    s.StartHost();
    auto& remote = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    Probe& own = *s.LocalPlayer(*s.server);
    ASSERT_EQ(own.Identity()->Observers().size(), 2u);  // the host's own connection, then the remote one
    engine::ServerWorld& server = *s.server->Server();
    // The host's own connection is served first, so this runs while RpcPing still has the remote
    // observer ahead of it, and the observers change in the middle of the send.
    Probe::onPing = [&](Probe&) {
        for (engine::NetworkConnection* c : server.Connections())
            if (!c->IsLocal()) server.Disconnect(*c);
    };
    own.RpcPing(1);
    // onPing is shared by every Probe and this handler refers to locals of the test, so it is
    // cleared before any further pump or the end of the session.
    Probe::onPing = nullptr;
    EXPECT_EQ(own.pings, std::vector<int>{1});
    // The server has dropped the connection already, while the remote client learns of it only
    // through the pumping below.
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_TRUE(s.PumpUntil([&] { return !remote.IsClientActive(); }, 10));
}

TEST(RemoteCallSessions, ACallSentFromAHostsOwnHandlerLeavesTheCallBeingSentIntact) {
    Session s;
    s.StartHost();
    auto& remote = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    Probe& own = *s.LocalPlayer(*s.server);
    ASSERT_EQ(own.Identity()->Observers().size(), 2u);  // the host's own connection runs the call first
    Probe::onPing = [](Probe& p) {
        // The size check ends the recursion: the nested ping makes the size 2, so the handler does
        // not call again.
        if (p.pings.size() == 1) p.RpcPing(0x5A5A5A5A);
    };
    own.RpcPing(1);
    Probe::onPing = nullptr;
    EXPECT_EQ(own.pings, (std::vector<int>{1, 0x5A5A5A5A}));
    s.Pump(4);
    // The order is reversed here. The nested call goes out to all observers while the outer one is
    // still at the host's own connection, so the remote gets it first, and then the outer call
    // with its argument still 1.
    EXPECT_EQ(s.On(remote, own.NetId())->pings, (std::vector<int>{0x5A5A5A5A, 1}));
}

}  // namespace
