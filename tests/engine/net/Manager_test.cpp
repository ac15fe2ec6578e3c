/*
 * Runs whole sessions through the network manager: connecting and leaving, failing hooks,
 * connection limits, scene changes, hosting, player and scene objects, and smoothed positions.
 * Servers, hosts and clients share one process, so a test can compare the server's object directly
 * with the copies the clients hold under the same net id. A server has to be started before its
 * port can be given to clients. Results are looked up after pumping, because messages between
 * peers need frames to arrive.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/net/Network.h"
#include "tests/engine/net/Fixtures.h"

namespace {

class PlayerObjects : public nettest::ServerAndTwoClients {};
class PositionSync : public nettest::ServerAndTwoClients {};

using nettest::Probe;
using nettest::Session;

// Counts the calls of four hooks. Each override lets the base do its work before counting, so once
// a test sees the new number, the manager's normal handling of that event is done.
struct CountingManager : engine::NetworkManager {
    int serverConnects = 0, serverDisconnects = 0, clientConnects = 0, clientDisconnects = 0;
    void OnServerConnect(engine::NetworkConnection& c) override {
        NetworkManager::OnServerConnect(c);
        ++serverConnects;
    }
    void OnServerDisconnect(engine::NetworkConnection& c) override {
        NetworkManager::OnServerDisconnect(c);
        ++serverDisconnects;
    }
    void OnClientConnect() override {
        NetworkManager::OnClientConnect();
        ++clientConnects;
    }
    void OnClientDisconnect() override {
        NetworkManager::OnClientDisconnect();
        ++clientDisconnects;
    }
};

// Builds by hand what a test needs around a CountingManager: a memory transport and the names of
// the templates. A server passes port 0 and gets a free port; clients are then given the one that
// ServerPort reports.
CountingManager& MakeCounting(Session& s, const std::string& name, std::uint16_t port) {
    auto& g = s.world.Create(name);
    g.AddComponent<engine::MemoryTransport>().Port = port;
    auto& m = g.AddComponent<CountingManager>();
    m.PlayerTemplate = "NetPlayer";
    m.SpawnTemplates = {"NetCube"};
    return m;
}

// Registers each scene as a function that builds its content. The marker objects let a test see
// that a scene was really built, and Arena makes its Registry from a network template, so that it
// becomes a networked scene object.
void RegisterScenes() {
    engine::SceneManager::Register("Lobby", [](engine::Scene&) { engine::Runtime::Get().CreateObject("lobbyMarker"); });
    engine::SceneManager::Register("Offline", [](engine::Scene&) {});
    engine::SceneManager::Register("Arena", [](engine::Scene&) {
        engine::Runtime::Get().CreateObject("arenaMarker");
        engine::Templates::Instantiate("NetCube")->SetName("Registry");
    });
}

std::string ActiveScene() { return engine::SceneManager::GetActiveScene()->Name(); }

TEST(NetworkManager, ConnectionsAreNotifiedOnBothSidesAndCounted) {
    Session s;
    auto& server = MakeCounting(s, "Server", 0);
    s.server = &server;
    server.StartServer();
    auto& a = MakeCounting(s, "A", server.ServerPort());
    auto& b = MakeCounting(s, "B", server.ServerPort());
    a.StartClient();
    b.StartClient();
    // These managers were not made by AddClient, so they are entered here for the session's
    // helpers to find.
    s.clients = {&a, &b};
    ASSERT_TRUE(s.AllReady());
    EXPECT_EQ(server.serverConnects, 2);
    EXPECT_EQ(server.ConnectionCount(), 2);
    EXPECT_EQ(a.clientConnects, 1);
    // Kept now, because a's client can no longer be asked for its player once it has stopped.
    const std::uint32_t aPlayer = a.Client()->LocalPlayer()->NetId();
    ASSERT_NE(s.On(b, aPlayer), nullptr);

    a.StopClient();
    ASSERT_TRUE(s.PumpUntil([&] { return server.serverDisconnects == 1; }, 10));
    s.Pump(2);
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_EQ(server.Server()->Find(aPlayer), nullptr);
    EXPECT_EQ(s.On(b, aPlayer), nullptr);
    EXPECT_EQ(a.clientDisconnects, 0);  // stopped by itself, not lost

    server.StopServer();
    // b did not ask to stop, so for b this is a lost connection and its hook runs, unlike a's
    // above.
    ASSERT_TRUE(s.PumpUntil([&] { return b.clientDisconnects == 1; }, 10));
    EXPECT_FALSE(b.IsClientActive());
}

TEST(NetworkManager, NotificationsThatThrowAreLoggedAndEveryConnectionIsStillServed) {
    // OnServerConnect throws without calling the base; the other two let the base finish and throw
    // afterwards. Both clients must become ready all the same, and a's later departure must still
    // lower the connection count.
    struct Failing : engine::NetworkManager {
        void OnServerConnect(engine::NetworkConnection&) override { throw std::runtime_error("connect hook"); }
        void OnServerReady(engine::NetworkConnection& c) override {
            NetworkManager::OnServerReady(c);
            throw std::runtime_error("ready hook");
        }
        void OnServerDisconnect(engine::NetworkConnection& c) override {
            NetworkManager::OnServerDisconnect(c);
            throw std::runtime_error("disconnect hook");
        }
    };
    Session s;
    auto& g = s.world.Create("Server");
    g.AddComponent<engine::MemoryTransport>().Port = 0;
    auto& server = g.AddComponent<Failing>();
    server.PlayerTemplate = "NetPlayer";
    s.server = &server;
    server.StartServer();
    auto& a = s.AddClient();  // both greet and get ready in the same frames
    auto& b = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    EXPECT_TRUE(s.world.Logged("connect hook"));
    EXPECT_TRUE(s.world.Logged("ready hook"));
    EXPECT_EQ(server.ConnectionCount(), 2);

    a.StopClient();
    // Waits for the connection count and not for a hook, since the hook is what fails here.
    ASSERT_TRUE(s.PumpUntil([&] { return server.ConnectionCount() == 1; }, 10));
    EXPECT_TRUE(s.world.Logged("disconnect hook"));
    s.LocalPlayer(b)->CmdSay(engine::String("still served"), 2);
    s.Pump(3);
    EXPECT_EQ(s.ServerPlayerOf(b)->said, std::vector<std::string>{"still served:2"});
}

TEST(NetworkManager, TheClientKnowsItsRoundTripOnEitherWire) {
    {
        // Kept in a block of its own so that this session is gone before the next one starts: the
        // static RoundTripSeconds takes no argument that says which client is meant.
        Session s(nettest::Wire::Enet);
        s.StartServer();
        engine::NetworkManager& c = s.AddClient();
        ASSERT_TRUE(s.PumpUntil([&] { return c.IsClientConnected(); }));
        s.Pump(20);
        // How long a trip over a real socket takes cannot be known beforehand, so the test asks
        // only for more than zero and for the same value from both calls.
        EXPECT_GT(c.Client()->Transport()->RoundTripSeconds(), 0.0);
        EXPECT_EQ(engine::NetworkClient::RoundTripSeconds(), c.Client()->Transport()->RoundTripSeconds());
    }
    Session s;
    s.StartServer();
    engine::NetworkManager& c = s.AddClient();
    ASSERT_TRUE(s.PumpUntil([&] { return c.IsClientConnected(); }));
    auto* memory = dynamic_cast<engine::MemoryTransportClient*>(c.Client()->Transport());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(engine::NetworkClient::RoundTripSeconds(), 0.0);
    // The memory transport reports 0 on its own. Setting 0.25 shows that the static call passes on
    // the transport's current value and not one remembered from connecting.
    memory->SetRoundTripForTesting(0.25);
    EXPECT_EQ(engine::NetworkClient::RoundTripSeconds(), 0.25);
}

TEST(NetworkManager, AServerAcceptsNoMoreThanItsConnectionLimit) {
    Session s;
    auto& server = s.MakeManager("Server");
    server.MaxConnections = 1;
    s.server = &server;
    server.StartServer();
    auto& first = s.AddClient();
    // The first client has to be ready before the second is added; otherwise it would be left to
    // timing which of them gets the only place.
    ASSERT_TRUE(s.AllReady());
    auto& second = s.AddClient();
    ASSERT_TRUE(s.PumpUntil([&] { return !second.IsClientActive(); }, 10));
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_TRUE(first.IsClientConnected());
    EXPECT_TRUE(s.world.Logged("refused: the server is full"));
}

TEST(NetworkManager, ClientsLoadTheOnlineSceneAfterConnectingAndTheOfflineSceneWhenRefusedLostOrLeft) {
    struct Case {
        const char* what;
        bool serverRuns;
        bool stopServerAfterConnect;
        bool clientLeaves;
        const char* sceneAfter;
        int disconnects;
    };
    // The last number counts OnClientDisconnect, which runs when a connection is refused or lost
    // but not when the client leaves by itself. Leaving still loads the offline scene, so "lost"
    // and "left" differ only in that count.
    const Case cases[] = {
        {"connected", true, false, false, "Lobby", 0},
        {"refused", false, false, false, "Offline", 1},
        {"lost", true, true, false, "Offline", 1},
        {"left", true, false, true, "Offline", 0},
    };
    for (const auto& c : cases) {
        Session s;
        RegisterScenes();
        auto& server = MakeCounting(s, "Server", 0);
        s.server = &server;
        if (c.serverRuns) server.StartServer();
        // Without a running server there is no port to ask for, so the client tries a fixed one on
        // which this test starts nothing.
        auto& client = MakeCounting(s, "Client", c.serverRuns ? server.ServerPort() : 4321);
        client.OnlineScene = "Lobby";
        client.OfflineScene = "Offline";
        client.StartClient();
        if (c.serverRuns) {
            // In the refused case there is no player to wait for, so the wait and the checks for
            // Lobby apply only when the server runs.
            ASSERT_TRUE(s.PumpUntil([&] { return client.Client() && client.Client()->LocalPlayer(); })) << c.what;
            EXPECT_EQ(ActiveScene(), "Lobby");
            EXPECT_NE(engine::FindObject("lobbyMarker"), nullptr);
        }
        if (c.stopServerAfterConnect) server.StopServer();
        if (c.clientLeaves) client.StopClient();
        s.Pump(4);
        EXPECT_EQ(ActiveScene(), c.sceneAfter) << c.what;
        EXPECT_EQ(client.clientDisconnects, c.disconnects) << c.what;
        // Only the connected case ends in Lobby, so the scene's name also tells whether the client
        // should still be active.
        EXPECT_EQ(client.IsClientActive(), std::string(c.sceneAfter) == "Lobby") << c.what;
    }
}

TEST_F(PlayerObjects, EveryAcceptedConnectionGetsAPlayerObjectWithItsRoles) {
    // One player exists here as three objects: the server's, a's own copy and b's copy. They share
    // a net id but differ in their roles, and the three groups of checks take them in this order.
    Probe& serverA = *s.ServerPlayerOf(a);
    Probe& own = *s.LocalPlayer(a);
    Probe& othersView = *s.On(b, serverA.NetId());

    EXPECT_TRUE(serverA.IsServer());
    EXPECT_FALSE(serverA.IsClient());
    EXPECT_EQ(serverA.startServer, 1);
    EXPECT_NE(serverA.ConnectionToClient(), nullptr);
    EXPECT_EQ(serverA.ConnectionToClient()->Identity(), serverA.Identity());
    EXPECT_EQ(s.server->Server()->Find(serverA.NetId()), serverA.Identity());

    EXPECT_EQ(own.NetId(), serverA.NetId());
    EXPECT_TRUE(own.IsClient() && own.IsLocalPlayer() && own.HasAuthority());
    EXPECT_FALSE(own.IsServer());
    EXPECT_EQ(own.startClient, 1);
    EXPECT_EQ(own.startAuthority, 1);
    EXPECT_EQ(own.startLocalPlayer, 1);
    // The roles must already hold while the start callbacks run, not only afterwards, since game
    // code asks for them there.
    EXPECT_TRUE(own.clientWhenStarted && own.localWhenStarted);
    EXPECT_NE(own.ConnectionToServer(), nullptr);

    EXPECT_FALSE(othersView.IsLocalPlayer() || othersView.HasAuthority());
    EXPECT_EQ(othersView.startClient, 1);
    // Neither counter goes below zero, so a sum of 0 means that both are 0.
    EXPECT_EQ(othersView.startLocalPlayer + othersView.startAuthority, 0);
    EXPECT_NE(&othersView.gameObject(), &serverA.gameObject());  // a separate copy in the same process
}

TEST_F(PlayerObjects, StateSetBeforeTheClientStartsIsThereWhenItStarts) {
    engine::GameObject* g = engine::Templates::Instantiate("NetCube");
    // Set between Instantiate and Spawn, so the value has to travel with the spawn itself. If it
    // came as a later update, the copy would start with another Index and indexWhenStarted would
    // not be 42.
    g->GetComponent<Probe>()->Index = 42;
    s.server->Server()->Spawn(*g);
    s.Pump(3);
    Probe* copy = s.On(a, g->GetComponent<Probe>()->NetId());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->indexWhenStarted, 42);
}

TEST_F(PlayerObjects, AClientMakesOnlyRegisteredSpawnableTemplates) {
    // The server spawns the object without trouble; it is the client that turns it down, because
    // the template is not among those registered as spawnable. Unlike a malformed message, this
    // costs only the object and not the connection.
    auto& g = s.SpawnOnServer("NetSecret");
    s.Pump(3);
    const std::uint32_t id = g.GetComponent<engine::NetworkIdentity>()->NetId();
    EXPECT_EQ(s.On(a, id), nullptr);
    EXPECT_TRUE(s.world.Logged("Spawn of object " + std::to_string(id) + " ignored: template " +
                               std::to_string(engine::Templates::IdOf("NetSecret")) + " is not registered as spawnable"));
    EXPECT_TRUE(a.IsClientConnected());
}

TEST(NetworkManager, AHostIsServerAndClientAndANewHostCanStartAfterAStop) {
    Session s;
    auto& host = s.StartHost();
    auto& remote = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    Probe& own = *s.LocalPlayer(host);
    EXPECT_TRUE(host.IsHost());
    EXPECT_TRUE(own.IsServer() && own.IsClient() && own.IsLocalPlayer() && own.HasAuthority());
    // The host's own client counts as a connection too, so one remote client makes two.
    EXPECT_EQ(host.ConnectionCount(), 2);
    // On a host one object serves as the server's object and as the client's copy, so the remote
    // player is both server and client there. It still has no authority, because it belongs to the
    // other connection.
    Probe& remoteOnHost = *s.ServerPlayerOf(remote);
    EXPECT_TRUE(remoteOnHost.IsServer() && remoteOnHost.IsClient());
    EXPECT_FALSE(remoteOnHost.IsLocalPlayer() || remoteOnHost.HasAuthority());
    EXPECT_EQ(remoteOnHost.startClient, 1);
    const std::uint16_t firstPort = host.ServerPort();

    // The pointer turns false when its object is destroyed, so it can be tested after StopHost,
    // when the reference own must no longer be used.
    engine::Ptr<engine::GameObject> ownObject(&own.gameObject());
    host.StopHost();
    s.Pump(3);
    EXPECT_FALSE(ownObject);
    EXPECT_FALSE(remote.IsClientActive());
    EXPECT_FALSE(host.IsServerActive() || host.IsClientActive());

    engine::MemoryTransportServer blocker;  // the old port is taken now: the new host moves on
    std::string error;
    ASSERT_TRUE(blocker.Listen(firstPort, error));
    // With port 0 the transport picks a free port, so the second start does not fail on the one
    // that blocker holds.
    host.gameObject().GetComponent<engine::Transport>()->Port = 0;
    ASSERT_TRUE(host.StartHost());
    EXPECT_NE(host.ServerPort(), firstPort);
    auto& again = s.AddClient();
    // The session still lists remote, which was closed with the first host, so the wait names the
    // two clients that matter now.
    ASSERT_TRUE(s.PumpUntil([&] { return again.Client()->LocalPlayer() && host.Client()->LocalPlayer(); }));
    EXPECT_EQ(host.ConnectionCount(), 2);
}

TEST(NetworkManager, ADedicatedServerAHostAndClientsCanShareOneProcess) {
    Session s;
    auto& dedicated = s.StartServer();
    auto& a = s.AddClient();
    auto& host = s.MakeManager("Host");
    ASSERT_TRUE(host.StartHost());
    auto& hostGuest = s.MakeManager("Guest");
    // Set by hand, because this client has to reach the host and not the dedicated server that the
    // session knows.
    hostGuest.gameObject().GetComponent<engine::Transport>()->Port = host.ServerPort();
    hostGuest.StartClient();
    ASSERT_TRUE(s.PumpUntil([&] {
        return a.Client()->LocalPlayer() && host.Client()->LocalPlayer() && hostGuest.Client()->LocalPlayer();
    }));
    EXPECT_EQ(dedicated.ConnectionCount(), 1);
    EXPECT_EQ(host.ConnectionCount(), 2);
    s.LocalPlayer(a)->CmdSay(engine::String("to dedicated"), 1);
    s.LocalPlayer(hostGuest)->CmdSay(engine::String("to host"), 2);
    s.Pump(3);
    EXPECT_EQ(s.ServerPlayerOf(a)->said, std::vector<std::string>{"to dedicated:1"});
    std::uint32_t guestId = hostGuest.Client()->LocalPlayer()->NetId();
    // The guest's player lives on the host, so it is looked up there by net id and not through
    // s.server.
    EXPECT_EQ(host.Server()->Find(guestId)->gameObject().GetComponent<Probe>()->said,
              std::vector<std::string>{"to host:2"});
}

TEST(NetworkManager, SceneObjectsAreMatchedByTheirSceneIdOrMadeFromTheirTemplate) {
    Session s;
    RegisterScenes();
    auto& server = s.MakeManager("Server");
    server.OnlineScene = "Arena";
    server.StartServer();
    s.server = &server;
    // Gives the server a frame to load Arena, which builds Registry and makes it a server object
    // with a scene id.
    s.Pump(1);
    engine::GameObject* registry = engine::FindObject("Registry");
    ASSERT_NE(registry, nullptr);
    auto* serverId = registry->GetComponent<engine::NetworkIdentity>();
    ASSERT_TRUE(serverId->IsServer());
    EXPECT_NE(serverId->SceneId(), 0u);
    // Changed before any client joins, so the 5 has to reach each copy as part of its first state.
    registry->GetComponent<Probe>()->Score = 5;

    // A client that built the scene itself (as a separate process would) takes its own copy.
    engine::SceneManager::LoadScene("Arena", engine::LoadSceneMode::Additive);
    auto& a = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    Probe* onA = s.On(a, serverId->NetId());
    ASSERT_NE(onA, nullptr);
    // The matching scene id and the scene name show that a took over the copy standing ready in
    // Arena.
    EXPECT_EQ(onA->Identity()->SceneId(), serverId->SceneId());
    EXPECT_EQ(onA->gameObject().GetScene()->Name(), "Arena");
    EXPECT_EQ(onA->Score.Get(), 5);

    // A client without a copy of its own makes one from the template.
    auto& b = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    Probe* onB = s.On(b, serverId->NetId());
    ASSERT_NE(onB, nullptr);
    // The spare copy already belongs to a, so b must end up with an object of its own.
    EXPECT_NE(onB, onA);
    EXPECT_EQ(onB->Score.Get(), 5);
}

TEST_F(PositionSync, ClientsMoveTheirCopyTowardTheServersPoseOverOneInterval) {
    auto& g = s.SpawnOnServer("NetCube");
    const std::uint32_t id = g.GetComponent<engine::NetworkIdentity>()->NetId();
    ASSERT_TRUE(s.PumpUntil([&] { return s.On(a, id) != nullptr; }));
    engine::GameObject& copy = s.On(a, id)->gameObject();
    auto* smooth = copy.GetComponent<engine::NetworkTransform>();
    g.transform().SetPosition(engine::Vector3(6.f, 0.f, 0.f));
    // TargetPosition is where the copy is heading, so the wait ends when the new pose has arrived
    // and not when the copy has got there.
    ASSERT_TRUE(s.PumpUntil([&] { return smooth->TargetPosition().x == 6.f; }, 10));
    float first = copy.transform().Position().x;
    s.Pump(1);
    float second = copy.transform().Position().x;
    // first is read when the target arrives and second one frame later. The copy must have moved
    // on without reaching 6, which rules out a jump to the new position.
    EXPECT_GT(second, first);
    EXPECT_LT(second, 6.f);
    // Together with the frame above this makes five since the target arrived; by then the interval
    // is over and the copy stands on the target.
    s.Pump(4);
    EXPECT_FLOAT_EQ(copy.transform().Position().x, 6.f);
}

}  // namespace
