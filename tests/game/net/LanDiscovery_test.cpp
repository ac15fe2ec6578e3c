// Joining a game on the local network: which answers the discovery keeps, what it hands the
// join button and when, how the button shows the search, and the join itself.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Time.h"
#include "engine/net/Discovery.h"
#include "engine/ui/Widgets.h"
#include "game/net/connect/GetIpAddress.h"
#include "game/net/connect/JoinLanButton.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"
#include "tests/game/net/ConnectKit.h"

namespace {

using connecttest::MemoryManager;
using connecttest::ProcessKind;
using Answer = engine::DiscoveryAnswer;

// Builds an answer in the form the discovery hands on, with everything the host announces stored
// as text under a key. Tests vary the address to get different hosts and the map to tell two
// answers of one host apart. The port is text as well, so a test can pass one that is not a
// number.
Answer Host(const std::string& address, const std::string& port = "7777", const std::string& map = "LanLobby") {
    Answer a;
    a.Address = address;
    a.FromPort = 18418;
    a.Values = {{"Port", port}, {"Map", map}, {"Players", "1"}, {"MaxNumPlayers", "4"}};
    return a;
}

// Flattens the kept servers to "address/map" in list order, so one comparison checks which hosts
// were kept, in what order, and which answer of each one survived.
std::vector<std::string> Addresses(const NetworkDiscoveryCustom& d) {
    std::vector<std::string> out;
    for (const auto& a : d.m_discoveredServers) out.push_back(a.Address + "/" + a.Value("Map"));
    return out;
}

// The network manager with the discovery on its first child; no socket is opened, so answers
// are handed in by the test.
class Lan : public ::testing::Test {
protected:
    Lan() : manager(MemoryManager(w, 7300)) {
        engine::GameObject& child = w.Create("NetworkDiscovery", &manager.gameObject());
        discovery = &child.AddComponent<NetworkDiscoveryCustom>();
        // Only records the address, so hand-overs can be counted without starting a connection.
        // Tests that need the real join replace this with a call to Connect.
        discovery->connectAction = [this](const Answer& a) { joined.push_back(a.Address); };
    }

    // The join button of the menu with the rest of the menu beside it.
    JoinLanButton& MakeButton() {
        namespace ui = engine::ui;
        engine::GameObject& canvas = ui::CreateCanvas("Canvas");
        panel = &ui::AddCanvasGroup(ui::CreateUiObject(canvas, "Menu"));
        ui::Button& b = ui::CreateButton(canvas, "JoinLanButton", "Join a local game");
        alert = &ui::CreateUiObject(canvas, "ConnectingAlert");
        // The alert starts hidden and the back button shown, which is the state Idle() expects
        // before a press and after a search without result.
        alert->SetActive(false);
        back = &ui::CreateUiObject(canvas, "BackButton");
        auto& lan = b.gameObject().AddComponent<JoinLanButton>();
        lan.Button = &b;
        lan.ButtonImage = b.gameObject().GetComponent<ui::Image>();
        lan.JoinSprite = "ui.chevron";
        lan.PanelCanvas = panel;
        lan.ConnectingAlert = alert;
        lan.BackButton = back;
        return lan;
    }
    // Searching() and Idle() are not each other's negation. A menu that is only half switched,
    // such as one with the alert up while the back button still shows, satisfies neither, so it
    // fails whichever of the two is expected.
    bool Searching() const { return panel->Alpha() == 0.f && !panel->Interactable && alert->ActiveSelf() && !back->ActiveSelf(); }
    bool Idle() const { return panel->Alpha() == 1.f && panel->Interactable && !alert->ActiveSelf() && back->ActiveSelf(); }

    ProcessKind kind;
    // Has to stand before manager, because members are initialised in declaration order and the
    // constructor builds the manager inside this world.
    engine::test::World w;
    GameNetworkManager& manager;
    NetworkDiscoveryCustom* discovery = nullptr;
    std::vector<std::string> joined;
    engine::ui::CanvasGroup* panel = nullptr;
    engine::GameObject* alert = nullptr;
    engine::GameObject* back = nullptr;
};

TEST_F(Lan, AnswersAreTakenWhileARefreshOrALookupOfTheirHostRuns) {
    struct Case {
        const char* name;
        bool refresh;
        const char* lookup;  // address looked up, or none
        float after;         // seconds after the refresh and the lookup
        bool taken;
    };
    for (const Case& k : {Case{"during a refresh", true, nullptr, 1.f, true},
                          Case{"4 s after the refresh", true, nullptr, 4.f, false},
                          Case{"from the host looked up", false, "10.0.0.5", 1.f, true},
                          Case{"from another host during a lookup", false, "10.0.0.9", 1.f, false},
                          Case{"from another host during a lookup and a refresh", true, "10.0.0.9", 1.f, true},
                          Case{"after the lookup", false, "10.0.0.5", 3.5f, false}}) {
        SCOPED_TRACE(k.name);
        discovery->m_discoveredServers.clear();
        // Puts the last refresh a hundred seconds before the start of time, so the refresh window
        // is closed unless the case opens it. Without this, the refresh of an earlier case could
        // let an answer in.
        discovery->m_timeWhenRefreshed = -100.f;
        discovery->m_lookupServer.reset();
        if (k.refresh) discovery->Refresh();
        if (k.lookup) {
            discovery->m_lookupServerIP = k.lookup;
            discovery->m_lookupServerPort = "18418";
            discovery->LookupServer();
        }
        w.Advance(k.after);
        discovery->OnDiscoveredServer(Host("10.0.0.5"));
        EXPECT_EQ(discovery->m_discoveredServers.size(), k.taken ? 1u : 0u);
    }
}

TEST(LanStart, EveryProcessTakesAnswersInItsFirstThreeSeconds) {
    engine::test::World w;
    auto& d = w.Spawn<NetworkDiscoveryCustom>();
    // Nothing calls Refresh here: the window is open from the moment the component is spawned. The
    // checks at 2.9 s and 3.1 s lie on either side of its end and avoid depending on the exact
    // frame.
    w.Advance(2.9f);
    EXPECT_TRUE(d.IsRefreshing());
    d.OnDiscoveredServer(Host("10.0.0.5"));
    EXPECT_EQ(d.m_discoveredServers.size(), 1u);
    w.Advance(0.2f);
    EXPECT_FALSE(d.IsRefreshing());
}

TEST_F(Lan, AHostAnsweringTwiceKeepsItsPlaceWithItsLaterAnswer) {
    discovery->Refresh();
    discovery->OnDiscoveredServer(Host("10.0.0.5", "7777", "First"));
    discovery->OnDiscoveredServer(Host("10.0.0.6"));
    discovery->OnDiscoveredServer(Host("10.0.0.5", "7777", "Second"));
    EXPECT_EQ(Addresses(*discovery), (std::vector<std::string>{"10.0.0.5/Second", "10.0.0.6/LanLobby"}));
    // A new refresh empties the list at once, without waiting for new answers, so hosts found by
    // an earlier search do not linger.
    discovery->Refresh();
    EXPECT_TRUE(discovery->m_discoveredServers.empty());
}

TEST_F(Lan, ALookupThatDoesNotParseChangesNothing) {
    // In turn: too few parts, a part above 255, a name in place of an address, a port above 65535
    // and a port that is not a number. An error in either field has to stop the whole lookup.
    for (auto [ip, port] : {std::pair{"10.0.0", "18418"}, std::pair{"10.0.0.256", "18418"}, std::pair{"host", "1"},
                            std::pair{"10.0.0.5", "70000"}, std::pair{"10.0.0.5", "x"}}) {
        SCOPED_TRACE(std::string(ip) + ":" + port);
        discovery->m_lookupServerIP = ip;
        discovery->m_lookupServerPort = port;
        // The time is compared as well as the address, since the time is what keeps a lookup open;
        // a refused lookup must not move it.
        const float before = discovery->m_timeWhenLookedUpServer;
        discovery->LookupServer();
        EXPECT_FALSE(discovery->m_lookupServer);
        EXPECT_EQ(discovery->m_timeWhenLookedUpServer, before);
    }
}

TEST_F(Lan, TheButtonIsHandedTheFirstHostOnTheFirstFrameAndThenEveryFiveSeconds) {
    JoinLanButton& lan = MakeButton();
    lan.PressButton();
    ASSERT_EQ(discovery->JoinLanButton.get(), &lan);
    // No host yet: told so every 5 s.
    w.Advance(0.1f);
    EXPECT_FALSE(lan.ServerFound);
    EXPECT_FALSE(lan.Info);
    discovery->OnDiscoveredServer(Host("10.0.0.7"));
    discovery->OnDiscoveredServer(Host("10.0.0.8"));
    discovery->OnDiscoveredServer(Host("10.0.0.9"));
    discovery->OnDiscoveredServer(Host("10.0.0.8", "7777", "Again"));
    // This reaches 4.9 s: the hosts have been known for almost five seconds, yet nothing is joined
    // before the next round. The 0.2 s that follow carry the clock past 5 s.
    w.Advance(4.8f);
    EXPECT_TRUE(joined.empty());
    w.Advance(0.2f);
    ASSERT_EQ(joined, std::vector<std::string>{"10.0.0.7"});
    EXPECT_TRUE(lan.ServerFound);
    EXPECT_EQ(lan.Info->Address, "10.0.0.7");
    EXPECT_EQ(lan.ButtonImage->SpriteName, "ui.chevron");
    // Once found, no more hand-overs.
    w.Advance(10.f);
    EXPECT_EQ(joined.size(), 1u);
}

TEST_F(Lan, WithNoHostTheMenuComesBackAfterTheWindowAndTheHoldAndAPressSearchesAgain) {
    JoinLanButton& lan = MakeButton();
    lan.PressButton();
    EXPECT_FALSE(lan.Button->Interactable());
    w.Advance(0.1f);
    EXPECT_TRUE(Searching());
    // The refresh window ends at 3 s, the hold at 4 s.
    w.Advance(3.5f);
    EXPECT_TRUE(Searching());
    w.Advance(0.6f);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(lan.Button->Interactable());

    // Kept so that the second press is seen to start a new refresh, not merely to change the look
    // of the menu.
    const float firstRefresh = discovery->m_timeWhenRefreshed;
    lan.PressButton();
    EXPECT_GT(discovery->m_timeWhenRefreshed, firstRefresh);
    w.Advance(0.1f);
    EXPECT_TRUE(Searching());
}

TEST_F(Lan, TheButtonFindsNothingToSearchWithWithoutTheDiscovery) {
    engine::Destroy(discovery);
    w.Frames(1);
    JoinLanButton& lan = MakeButton();
    lan.PressButton();
    // The button stays usable because no search began that could later release it.
    EXPECT_TRUE(lan.Button->Interactable());
    EXPECT_TRUE(w.Logged("No local-network discovery"));
}

TEST_F(Lan, JoiningAHostUsesItsAddressAndTheGamePortItAnnounces) {
    NetworkDiscoveryCustom& d = *discovery;
    // Puts the real join in place of the recording one set by the fixture.
    d.connectAction = [&d](const Answer& a) { d.Connect(a); };
    auto& host = MemoryManager(w, 7301, false);
    host.StartHost();

    // The address is taken over even though the port cannot be read; the transport keeps 7300 and
    // no client starts. The second answer then replaces both values and connects.
    d.Connect(Host("192.168.1.4", "x"));
    EXPECT_EQ(manager.NetworkAddress, "192.168.1.4");
    EXPECT_EQ(manager.gameObject().GetComponent<engine::Transport>()->Port, 7300) << "a bad port changes nothing";
    EXPECT_FALSE(manager.IsClientActive());

    d.Connect(Host("192.168.1.5", "7301"));
    EXPECT_EQ(manager.NetworkAddress, "192.168.1.5");
    EXPECT_EQ(manager.gameObject().GetComponent<engine::Transport>()->Port, 7301);
    w.Frames(3);
    EXPECT_TRUE(manager.IsClientConnected());
}

TEST_F(Lan, APanelOfWidth500HasColumnsOf120) {
    discovery->width = 500;
    EXPECT_EQ(discovery->ColumnWidth(), 120);
}

// A host's discovery answers a lookup of its address over UDP on this machine, and the found
// host is joined.
TEST_F(Lan, ALookedUpHostOnThisMachineIsFoundAndJoined) {
    auto& host = MemoryManager(w, 7302, false);
    engine::GameObject& hostChild = w.Create("HostDiscovery", &host.gameObject());
    auto& answering = hostChild.AddComponent<engine::NetworkDiscovery>();
    // Port 0 lets the system pick a free port, so the test cannot clash with another process. The
    // port actually in use is read back through AnsweringPort for the lookup.
    answering.DiscoveryPort = 0;
    ASSERT_TRUE(host.StartHost());
    w.Frames(1);
    ASSERT_TRUE(answering.IsAnswering());

    auto& layer = discovery->gameObject().AddComponent<engine::NetworkDiscovery>();
    discovery->Discovery = &layer;
    // The layer is assigned when the component is already enabled. Switching it off and on runs
    // the enabling step again with the layer in place.
    discovery->SetEnabled(false);
    discovery->SetEnabled(true);
    NetworkDiscoveryCustom& d = *discovery;
    d.connectAction = [&d](const Answer& a) { d.Connect(a); };
    // As a press would register it, without the broadcast a press sends.
    JoinLanButton& lan = MakeButton();
    lan.NetworkDiscoveryCustom = &d;
    d.AddButton(lan);
    d.m_lookupServerIP = "127.0.0.1";
    d.m_lookupServerPort = std::to_string(answering.AnsweringPort());
    d.LookupServer();
    // The answer travels over a real socket, so real time has to pass as well as frames. The loop
    // stops at the first kept server and gives up after 500 rounds, and the assertion after it
    // reports the failure.
    for (int i = 0; i < 500 && d.m_discoveredServers.empty(); ++i) {
        w.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(d.m_discoveredServers.size(), 1u);
    // Hands the host over directly, with no need to wait for the next five-second round.
    d.DisplayServer();
    w.Frames(3);
    ASSERT_TRUE(lan.ServerFound);
    // This is the game port the host announces, distinct from the discovery port that the lookup
    // was sent to.
    EXPECT_EQ(lan.Info->Value("Port"), "7302");
    EXPECT_TRUE(manager.IsClientConnected());
}

TEST(LocalAddress, IsTheFirstIPv4AddressOfTheHostName) {
    using engine::HostAddress;
    // The resolver is a static shared by the whole process, so it is kept here and put back at the
    // end; otherwise later tests would get the addresses of the last case.
    const auto resolver = GetIpAddress::Addresses;
    struct Case {
        const char* name;
        std::vector<HostAddress> addresses;
        const char* address;  // none: the error
    };
    // In the mixed case the IPv6 entry is skipped and the first of the two IPv4 entries wins, so
    // the order of the list decides. A null address marks a case that must throw.
    for (const Case& k : {Case{"IPv6 only", {{false, "fe80::1"}, {false, "::1"}}, nullptr},
                          Case{"none", {}, nullptr},
                          Case{"mixed", {{false, "fe80::1"}, {true, "192.168.1.4"}, {true, "10.0.0.2"}}, "192.168.1.4"}}) {
        SCOPED_TRACE(k.name);
        GetIpAddress::Addresses = [&k] { return k.addresses; };
        if (k.address) {
            EXPECT_EQ(GetIpAddress::GetLocalIpAddress(), k.address);
            continue;
        }
        try {
            GetIpAddress::GetLocalIpAddress();
            // Reached only when the call returns normally, so a missing exception fails the test.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "No network adapters with an IPv4 address in the system!");
        }
    }
    GetIpAddress::Addresses = resolver;
}

}  // namespace
