// The connection menu scene as the client builds it: every button does its menu operation.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Time.h"

#include "engine/core/Scene.h"
#include "engine/io/Preferences.h"
#include "engine/io/Settings.h"
#include "engine/net/Discovery.h"
#include "engine/ui/EventSystem.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/JoinLanButton.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"
#include "game/net/Match.h"
#include "tests/game/net/ConnectKit.h"
#include "tests/integration/GameProcess.h"

namespace {

using engine::ui::ClickResult;
using engine::ui::EventSystem;

// Every test starts from reset settings and preferences and a scene registry holding just this
// menu, then loads the scene through SceneManager and looks up the manager and menu it made. The
// world is a member, so it exists before the constructor body loads the scene and still exists
// while the destructor resets the scenes. The destructor resets the same three process-wide
// stores, so no test passes its state on.
class MenuScene : public ::testing::Test {
protected:
    MenuScene() {
        engine::Settings::ResetForTesting();
        ConnectionSettings::Declare();
        // Three different loopback addresses show which setting a button used, while every attempt
        // stays on this machine.
        engine::Settings::Set(ConnectionSettings::MasterServerAddressEu, "127.0.0.1");
        engine::Settings::Set(ConnectionSettings::MasterServerAddressAmerica, "127.0.0.2");
        engine::Settings::Set(ConnectionSettings::MasterServerPort, "7011");
        engine::Settings::Set(ConnectionSettings::TournamentServerAddress, "127.0.0.3");
        engine::Settings::Set(ConnectionSettings::TournamentPort, "7012");
        engine::Settings::Set(ConnectionSettings::LanPort, "47311");
        engine::Settings::Set(ConnectionSettings::ConnectTimeout, "2");
        engine::Preferences::ResetForTesting();
        engine::SceneManager::ResetForTests();
        engine::SceneManager::Register(ConnectionMenu::SceneName, ConnectionMenu::Build);
        engine::SceneManager::LoadScene(ConnectionMenu::SceneName);
        w.Frames(2);
        manager = GameNetworkManager::Find();
        menu = engine::FindObjectOfType<ManageConnections>();
        // Nothing in these tests may reach beyond this machine: no broadcast, no answers.
        engine::GameObject* child = manager ? manager->gameObject().FirstChild() : nullptr;
        // The manager may be missing here. A constructor cannot use a fatal assertion, so the null
        // is passed over and the first test reports it.
        if (child) {
            child->GetComponent<NetworkDiscoveryCustom>()->Discovery.reset();
            child->GetComponent<engine::NetworkDiscovery>()->AnswerWhileServing = false;
        }
    }
    ~MenuScene() override {
        engine::SceneManager::ResetForTests();
        engine::Settings::ResetForTesting();
        engine::Preferences::ResetForTesting();
    }

    // Names are paths below the scene's root: "Menu/JoinLanButton" becomes
    // "ConnectionMenu/Menu/JoinLanButton". The result is returned so that a test can tell a hidden
    // button from a clicked one.
    ClickResult Click(const std::string& name) { return EventSystem::ClickByPath("ConnectionMenu/" + name); }
    // Read from the transport itself, so it shows the port an attempt really uses and not the one
    // the menu's fields hold.
    std::uint16_t Port() const { return manager->gameObject().GetComponent<engine::Transport>()->Port; }
    // Back to the idle menu after an attempt.
    void Reset() {
        // The client is stopped before the menu is told, and the notice is hidden last, so that
        // one raised by ending the attempt does not stay up for the next step.
        manager->StopClient();
        menu->DisconnectedFromServer();
        engine::FindObject("NetWorkErrorMessage")->SetActive(false);
    }

    connecttest::Device device;  // the preference file's folder
    connecttest::ProcessKind kind;
    engine::test::World w;
    GameNetworkManager* manager = nullptr;
    ManageConnections* menu = nullptr;
};

TEST_F(MenuScene, MakesTheTaggedNetworkManagerWithItsDiscoveryOnce) {
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->NetworkManager.get(), manager);
    EXPECT_EQ(Port(), 47311);
    EXPECT_EQ(manager->OfflineScene, ConnectionMenu::SceneName);
    ASSERT_NE(manager->gameObject().FirstChild(), nullptr);
    EXPECT_NE(manager->gameObject().FirstChild()->GetComponent<NetworkDiscoveryCustom>(), nullptr);
    // Before any networking, and before any player object exists, the game's types have their form.
    EXPECT_TRUE(engine::WireTypes::Has<std::shared_ptr<Match>>());
    EXPECT_TRUE(engine::WireTypes::Has<engine::List<std::shared_ptr<Match>>>());
    // Loading the menu a second time must reuse the manager: a second tagged one would make the
    // count below 2.
    engine::SceneManager::LoadScene(ConnectionMenu::SceneName);
    w.Frames(2);
    EXPECT_EQ(engine::FindGameObjectsWithTag(GameNetworkManager::Tag).size(), 1u);
    EXPECT_TRUE(w.Logged("=== Client Build ==="));
}

TEST_F(MenuScene, EveryButtonDoesItsMenuOperation) {
    // No region is saved after the reset, so the first attempt goes to the European address.
    ASSERT_EQ(Click("Menu/RegionServerButton"), ClickResult::Clicked);
    EXPECT_EQ(manager->NetworkAddress, "127.0.0.1");
    EXPECT_EQ(Port(), 7011);
    EXPECT_EQ(manager->OnlineScene, "RegionLobby");
    EXPECT_TRUE(manager->IsClientActive());
    EXPECT_EQ(Click("Menu/TournamentServerButton"), ClickResult::NotInteractable) << "hidden while connecting";
    Reset();

    // One click moves the region from Europe to America and saves it as 1, so the same server
    // button now leads to 127.0.0.2.
    ASSERT_EQ(Click("Menu/RegionRow/RegionButton"), ClickResult::Clicked);
    EXPECT_EQ(engine::Preferences::GetInt(ChangeRegions::RegionKey), 1);
    ASSERT_EQ(Click("Menu/RegionServerButton"), ClickResult::Clicked);
    EXPECT_EQ(manager->NetworkAddress, "127.0.0.2");
    Reset();

    ASSERT_EQ(Click("Menu/TournamentServerButton"), ClickResult::Clicked);
    EXPECT_EQ(manager->NetworkAddress, "127.0.0.3");
    EXPECT_EQ(Port(), 7012);
    EXPECT_EQ(manager->OnlineScene, "TournamentOnline");
    Reset();

    // The region is still America here, yet the guild-war attempt goes to the European address, on
    // a port that none of the settings above supply.
    ASSERT_EQ(Click("Menu/GuildWarServerButton"), ClickResult::Clicked);
    EXPECT_EQ(manager->NetworkAddress, "127.0.0.1");
    EXPECT_EQ(Port(), 7767);
    EXPECT_EQ(manager->OnlineScene, "DojoLobby");
    Reset();

    // Typing an address replaces the address alone: port 7767 is left from the guild-war attempt
    // before it, even across Reset.
    engine::FindObject("AddressField")->GetComponent<engine::ui::InputField>()->SetText("127.0.0.9");
    ASSERT_EQ(Click("Menu/JoinAddressButton"), ClickResult::Clicked);
    EXPECT_EQ(manager->NetworkAddress, "127.0.0.9");
    EXPECT_EQ(Port(), 7767);
    Reset();

    auto* lan = engine::FindObject("JoinLanButton")->GetComponent<JoinLanButton>();
    ASSERT_EQ(Click("Menu/JoinLanButton"), ClickResult::Clicked);
    EXPECT_NE(lan->NetworkDiscoveryCustom.get(), nullptr);
    EXPECT_EQ(lan->NetworkDiscoveryCustom->JoinLanButton.get(), lan);
    w.Advance(4.5f);

    // Checked before the next line replaces it: the setting's text "47311" must have reached the
    // menu as a number.
    EXPECT_EQ(menu->LanPort, 47311);
    menu->LanPort = 0;  // any free port: tests run side by side
    ASSERT_EQ(Click("Menu/HostLanButton"), ClickResult::Clicked);
    EXPECT_TRUE(manager->IsHost());
    EXPECT_EQ(manager->OnlineScene, "LanLobby");
    manager->StopHost();

    // An empty scene is enough here: the back button needs a registered name to load, and the load
    // is seen one frame later.
    engine::SceneManager::Register(ConnectionMenu::MainMenuScene, [](engine::Scene&) {});
    ASSERT_EQ(Click("BackButton"), ClickResult::Clicked);
    w.Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), ConnectionMenu::MainMenuScene);
}

TEST_F(MenuScene, AnAttemptWithNoServerAtTheAddressFailsWithinItsTimeOutAndSaysWhere) {
    // The port is picked at run time because a fixed one might be in use on the machine running
    // the tests. It is written straight into the menu, which has already read its settings.
    const std::uint16_t closed = processtest::FreeUdpPort();
    ASSERT_NE(closed, 0);
    menu->MasterServerPort = closed;
    engine::GameObject* error = menu->NetWorkErrorMessage.get();
    ASSERT_NE(error, nullptr);
    const auto wallStart = std::chrono::steady_clock::now();
    const float start = engine::Time::RealtimeSinceStartup();
    ASSERT_EQ(Click("Menu/RegionServerButton"), ClickResult::Clicked);
    // Real time has to pass for the time-out, so frames run with short sleeps between them. The 10
    // s limit ends the loop if the notice never comes, and the assertion after it then fails
    // instead of the test hanging.
    while (!error->ActiveSelf() && std::chrono::steady_clock::now() - wallStart < std::chrono::seconds(10)) {
        w.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    ASSERT_TRUE(error->ActiveSelf()) << "the notice never came";
    EXPECT_LE(engine::Time::RealtimeSinceStartup() - start, 3.f) << "the time-out of 2 s, plus one";
    // The wall clock is checked beside the engine's own, so an engine clock that lags behind real
    // time cannot hide a late notice.
    EXPECT_LE(wall, 3.0);
    EXPECT_TRUE(w.Logged("The connection to 127.0.0.1 port " + std::to_string(closed) + " failed: "));
    EXPECT_FALSE(manager->IsClientActive());
}

}  // namespace
