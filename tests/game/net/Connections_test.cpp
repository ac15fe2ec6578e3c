// The connection menu's ways of connecting and hosting, what a failed attempt shows, the region
// switch, and the menu scene's buttons.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/Scene.h"
#include "engine/io/Preferences.h"
#include "engine/io/Settings.h"
#include "engine/ui/EventSystem.h"
#include "game/net/connect/ChangeRegions.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/JoinLanButton.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"
#include "tests/game/net/ConnectKit.h"

namespace {

using connecttest::Menu;
using connecttest::MemoryManager;
using connecttest::ProcessKind;
using Region = ChangeRegions::Region;

// A port no in-memory server listens on: every attempt there is refused.
constexpr std::uint16_t kNobody = 7100;

// The manager and menu are built directly in a test world, without the scene or its settings, and
// the manager's transport starts on a port where nobody listens. Member order matters: the world
// must come before the manager and the menu, which are both made from it. The single frame at the
// end of the constructor lets the menu find the manager.
class Connections : public ::testing::Test {
protected:
    Connections() : manager(MemoryManager(w, kNobody)), m(w) {
        // A scene name that no way of connecting sets, so a test can see whether an attempt
        // replaced it.
        manager.OnlineScene = "Start";
        ManageConnections& c = *m.menu;
        c.MasterServerAddressEu = "eu.example";
        c.MasterServerAddressAmerica = "us.example";
        c.MasterServerPort = 7001;
        c.OnlineSceneLobby = "BazaarOnline";
        c.TournamentServerAddress = "cup.example";
        c.TournamentPort = 7002;
        c.TournamentSceneOnline = "TournamentOnline";
        c.LanSceneLobby = "LanLobby";
        w.Frames(1);
    }
    std::uint16_t Port() const { return manager.gameObject().GetComponent<engine::Transport>()->Port; }

    ProcessKind kind;
    engine::test::World w;
    GameNetworkManager& manager;
    Menu m;
};

// One way of connecting and what the manager must hold right after it. The attempt is a pointer to
// a menu method, so one loop can run them all.
struct ConnectCase {
    const char* name;
    std::function<void(ManageConnections&)> before;  // the region chosen, an earlier attempt, ...
    void (ManageConnections::*connect)();
    const char* address;
    std::uint16_t port;
    const char* onlineScene;
};

// The rows run in order on one menu, and some depend on the row before. The first typed address
// keeps 7767 and DojoLobby from the guild-war row; after TournamentAgain the second one keeps 7002
// and TournamentOnline. Moving or removing a row can therefore change what a later one expects.
TEST_F(Connections, EachServerIsReachedWithItsAddressPortAndSceneAndAFailedAttemptShowsTheNotice) {
    const auto region = [](Region r) { return [r](ManageConnections& c) { c.CurrentRegion = r; }; };
    // Captures the bare pointer, which is sound for the string literals passed here, as they live
    // as long as the program.
    const auto typed = [](const char* text) {
        return [text](ManageConnections& c) { c.InputField->SetText(text); };
    };
    // Region 5 is no named value and must fall back to Europe. The tournament and guild-war rows
    // run with America chosen, to show that their address does not follow the region.
    const std::vector<ConnectCase> cases = {
        {"Europe", region(Region::Europe), &ManageConnections::ReConnectToServer, "eu.example", 7001, "BazaarOnline"},
        {"America", region(Region::America), &ManageConnections::ReConnectToServer, "us.example", 7001,
         "BazaarOnline"},
        {"AnyOtherRegionIsEurope", region(static_cast<Region>(5)), &ManageConnections::ReConnectToServer,
         "eu.example", 7001, "BazaarOnline"},
        {"Tournament", region(Region::America), &ManageConnections::ReConnectToTournamentServer, "cup.example", 7002,
         "TournamentOnline"},
        {"GuildWarFromAmerica", region(Region::America), &ManageConnections::ReConnectToGuildWarServer, "eu.example",
         7767, "DojoLobby"},
        {"TypedAddressKeepsTheGuildWarPortAndScene", typed("192.168.1.20"), &ManageConnections::JoinToLocalServer,
         "192.168.1.20", 7767, "DojoLobby"},
        {"TournamentAgain", nullptr, &ManageConnections::ReConnectToTournamentServer, "cup.example", 7002,
         "TournamentOnline"},
        {"TypedAddressKeepsTheTournamentPort", typed("10.0.0.9"), &ManageConnections::JoinToLocalServer,
         "10.0.0.9", 7002, "TournamentOnline"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A row with nullptr holds an empty function, and calling that would throw.
        if (k.before) k.before(*m.menu);
        std::invoke(k.connect, *m.menu);
        EXPECT_EQ(manager.NetworkAddress, k.address);
        EXPECT_EQ(Port(), k.port);
        EXPECT_EQ(manager.OnlineScene, k.onlineScene);
        // No frame has run since the call, so these checks see the attempt still under way: menu
        // and back button hidden, alert showing.
        EXPECT_TRUE(manager.IsClientActive());
        EXPECT_TRUE(m.Hidden());
        EXPECT_TRUE(m.alert->ActiveSelf());
        EXPECT_FALSE(m.back->ActiveSelf());
        EXPECT_TRUE(m.menu->TryingConnection());

        // Nobody listens on these ports here: the attempt fails.
        w.Frames(3);
        EXPECT_FALSE(manager.IsClientActive());
        EXPECT_TRUE(m.Shown());
        EXPECT_TRUE(m.back->ActiveSelf());
        EXPECT_FALSE(m.alert->ActiveSelf());
        EXPECT_TRUE(m.error->ActiveSelf());
        EXPECT_FALSE(m.menu->TryingConnection());
        // The notice is put away by hand; left up, it would let the next row pass without raising
        // its own.
        m.error->SetActive(false);
    }
}

// With no earlier attempt there is no port or scene to keep, so the transport's first port, 7100,
// and the scene "Start" remain.
TEST_F(Connections, ATypedAddressJoinUsesTheScenesDefaultPortBeforeAnyOtherAttempt) {
    m.field->SetText("192.168.1.20");
    m.menu->JoinToLocalServer();
    EXPECT_EQ(manager.NetworkAddress, "192.168.1.20");
    EXPECT_EQ(Port(), kNobody);
    EXPECT_EQ(manager.OnlineScene, "Start");
}

// This way of joining never marks an attempt as under way. The menu stays visible during it, and
// the refusal that follows raises no notice, unlike the attempts in the table above.
TEST_F(Connections, JoiningTheLocalAddressLeavesTheMenuAndItsFailureShowsNoNotice) {
    m.menu->JoinLocal();
    EXPECT_EQ(manager.NetworkAddress, "localhost");
    EXPECT_TRUE(manager.IsClientActive());
    EXPECT_TRUE(m.Shown());
    EXPECT_FALSE(m.menu->TryingConnection());
    w.Frames(3);
    EXPECT_FALSE(manager.IsClientActive());
    EXPECT_TRUE(m.Shown());
    EXPECT_FALSE(m.error->ActiveSelf());
}

TEST_F(Connections, AConnectionLostWithNoAttemptUnderWayShowsNoNotice) {
    auto& server = MemoryManager(w, 7201, false);
    server.StartServer();
    // Joining the local address uses whatever port the transport has, so the transport is pointed
    // at the server by hand.
    manager.gameObject().GetComponent<engine::Transport>()->Port = 7201;
    m.menu->JoinLocal();
    w.Frames(3);
    ASSERT_TRUE(manager.IsClientConnected());
    // The connection was really made before it is lost, so the missing notice comes from there
    // being no attempt under way, not from there being no loss.
    server.StopServer();
    w.Frames(3);
    EXPECT_FALSE(manager.IsClientActive());
    EXPECT_TRUE(m.Shown());
    EXPECT_TRUE(m.back->ActiveSelf());
    EXPECT_FALSE(m.error->ActiveSelf());
}

TEST_F(Connections, AMadeConnectionRaisesTheConnectedNotification) {
    auto& server = MemoryManager(w, 7202, false);
    server.StartServer();
    struct Listener {
        int connected = 0;
        void Count() { ++connected; }
    } listener;
    // Subscribed before the attempt, so the notification cannot be missed. The event is static and
    // the listener is a local object, so it must be unsubscribed before the test ends.
    GameNetworkManager::OnClientConnected.Subscribe(listener, &Listener::Count);
    m.menu->MasterServerPort = 7202;
    m.menu->ReConnectToServer();
    w.Frames(3);
    EXPECT_TRUE(manager.IsClientConnected());
    EXPECT_EQ(listener.connected, 1);
    GameNetworkManager::OnClientConnected.Unsubscribe(listener, &Listener::Count);
    EXPECT_FALSE(GameNetworkManager::OnClientConnected.HasSubscribers());
}

// Hosting is not an attempt either: it starts at once, and the menu neither hides nor waits for a
// result.
TEST_F(Connections, HostingALocalGameStartsAHostWithTheLocalLobbyAndKeepsTheMenu) {
    m.menu->HostLocalServer();
    EXPECT_TRUE(manager.IsHost());
    EXPECT_EQ(manager.OnlineScene, "LanLobby");
    EXPECT_TRUE(m.Shown());
    EXPECT_FALSE(m.menu->TryingConnection());
}

// The attempts leave their own ports on the transport, such as 7001, 7002 or 7767. Hosting must
// put the LAN port, 7303, in place of whichever was left, and the LAN scene in place of the
// attempt's.
TEST_F(Connections, HostingAfterAnyAttemptListensOnTheLocalNetworkPort) {
    m.menu->LanPort = 7303;
    m.field->SetText("127.0.0.1");
    const std::pair<const char*, void (ManageConnections::*)()> attempts[] = {
        {"region server", &ManageConnections::ReConnectToServer},
        {"tournament", &ManageConnections::ReConnectToTournamentServer},
        {"guild war", &ManageConnections::ReConnectToGuildWarServer},
        {"typed address", &ManageConnections::JoinToLocalServer},
        {"localhost", &ManageConnections::JoinLocal},
    };
    for (const auto& [name, attempt] : attempts) {
        SCOPED_TRACE(name);
        std::invoke(attempt, *m.menu);
        w.Frames(3);  // refused: nobody listens there
        // Hosting has to begin from an idle manager, so the loop stops here if the refused client
        // is still active.
        ASSERT_FALSE(manager.IsClientActive());
        m.menu->HostLocalServer();
        EXPECT_TRUE(manager.IsHost());
        EXPECT_EQ(manager.ServerPort(), 7303);
        EXPECT_EQ(manager.OnlineScene, "LanLobby");
        // Ends the host before the next round, whose attempt needs a manager that is not already
        // running.
        manager.StopHost();
    }
}

// The count on the static event goes 1, 0, 1 as the menu is enabled, disabled and enabled again.
// The last 1 also shows that enabling does not subscribe twice.
TEST_F(Connections, TheMenuListensForLostConnectionsOnlyWhileEnabled) {
    EXPECT_EQ(GameNetworkManager::OnClientDisConnected.SubscriberCount(), 1);
    m.menu->SetEnabled(false);
    EXPECT_EQ(GameNetworkManager::OnClientDisConnected.SubscriberCount(), 0);
    // The attempt still starts and fails, but the menu stays hidden, because the notification that
    // would bring it back has no subscriber.
    m.menu->ReConnectToServer();
    w.Frames(3);
    EXPECT_TRUE(m.Hidden()) << "a disabled menu is not told";
    m.menu->SetEnabled(true);
    EXPECT_EQ(GameNetworkManager::OnClientDisConnected.SubscriberCount(), 1);
}

// Built without the fixture, which makes the manager before the menu. Here the menu comes first,
// so its reference stays empty until a frame runs after the manager is made.
TEST(ConnectionsManager, TheMenuFindsTheTaggedManagerOnceThereIsOne) {
    ProcessKind kind;
    engine::test::World w;
    Menu m(w);
    w.Frames(1);
    EXPECT_FALSE(m.menu->NetworkManager);
    m.menu->ReConnectToServer();
    EXPECT_TRUE(m.error->ActiveSelf()) << "no manager: the attempt fails at once";
    auto& manager = MemoryManager(w, kNobody);
    w.Frames(1);
    EXPECT_EQ(m.menu->NetworkManager.get(), &manager);
}

// Each case gets its own world, so the log and objects of one do not reach the next. A saved 1
// restores America; no value, 0 and the unknown 2 all restore Europe.
TEST(Regions, TheSwitchRestoresTheSavedRegionAndFlipsItsPictureAndSavesEveryChange) {
    connecttest::Device device;
    struct Case {
        const char* name;
        std::optional<int> saved;
        Region restored;
    };
    for (const Case& k : {Case{"none", std::nullopt, Region::Europe}, Case{"zero", 0, Region::Europe},
                          Case{"one", 1, Region::America}, Case{"two", 2, Region::Europe}}) {
        SCOPED_TRACE(k.name);
        engine::Preferences::ResetForTesting();
        // Makes sure that the case without a saved value has no key at all, which is different
        // from a saved 0.
        engine::Preferences::DeleteKey(ChangeRegions::RegionKey);
        if (k.saved) engine::Preferences::SetInt(ChangeRegions::RegionKey, *k.saved);
        engine::test::World w;
        auto& menu = w.Spawn<ManageConnections>();
        // The menu starts on the opposite of the expected region. With a saved 1 it starts on
        // Europe, so finding America later proves that the switch wrote it.
        menu.CurrentRegion = Region::America == k.restored ? Region::Europe : Region::America;
        engine::GameObject& canvas = engine::ui::CreateCanvas("Canvas");
        engine::ui::Image& picture = engine::ui::CreateImage(canvas, "RegionImage");
        ChangeRegions* made = nullptr;
        {
            // Both references are set while the scope is open, and the checks after it run without
            // a frame. The saved region must therefore be applied by the time the scope closes.
            engine::ConstructionScope build;  // made with its references, as a scene makes it
            auto& regions = canvas.AddComponent<ChangeRegions>();
            regions.Connections = &menu;
            regions.RegionImage = &picture;
            // Kept as a pointer, as the reference ends with this block and the component is used
            // after it.
            made = &regions;
        }
        auto sprite = [](Region r) { return r == Region::America ? "region/America" : "region/Europe"; };
        EXPECT_EQ(menu.CurrentRegion, k.restored);
        EXPECT_EQ(picture.SpriteName, sprite(k.restored));

        made->ChangeRegion();
        const Region flipped = k.restored == Region::America ? Region::Europe : Region::America;
        EXPECT_EQ(made->CurrentRegion, flipped);
        EXPECT_EQ(menu.CurrentRegion, flipped);
        EXPECT_EQ(picture.SpriteName, sprite(flipped));
        // The fallback of -7 tells a missing key from a saved Europe, which is 0.
        EXPECT_EQ(engine::Preferences::GetInt(ChangeRegions::RegionKey, -7), flipped == Region::America ? 1 : 0);

        // A value that is neither region is refused, logged, and changes nothing.
        made->CurrentRegion = static_cast<Region>(7);
        made->ChangeRegion();
        // The bad value 7 is left in the switch, not corrected, while the menu and the saved
        // region keep the last good one.
        EXPECT_EQ(static_cast<int>(made->CurrentRegion), 7);
        EXPECT_EQ(menu.CurrentRegion, flipped);
        EXPECT_EQ(engine::Preferences::GetInt(ChangeRegions::RegionKey, -7), flipped == Region::America ? 1 : 0);
        EXPECT_TRUE(w.Logged("out of range"));
    }
    engine::Preferences::ResetForTesting();
}

}  // namespace
