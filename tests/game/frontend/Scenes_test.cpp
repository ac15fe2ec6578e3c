// The front end's scenes as a player meets them, clicked by path: the nickname scene with the
// first hero, the main menu and its way to the connection menu and back.
#include "tests/game/frontend/FrontendKit.h"
#include "tests/game/net/QuietDiscovery.h"
#include "tests/integration/GameProcess.h"

#include "engine/io/Preferences.h"
#include "engine/io/Settings.h"
#include "engine/net/Discovery.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/frontend/AccountScreen.h"
#include "game/frontend/FirstHero.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/Pings.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"

namespace {

using engine::ui::ClickResult;

// Loads the real front-end scenes through the scene manager and walks them by clicking controls by
// path, checking the active scene, the saved record and the network manager afterwards. The
// fixture registers a builder for the scenes it visits and gives the local host a free port.
// Settings, preferences and scene registrations are shared by the whole process, so the destructor
// resets them after stopping the host. Delayed scene changes are reached by advancing the world's
// clock, and discovery is quietened again after a scene has loaded.
class Scenes : public frontendtest::Client {
protected:
    Scenes() {
        // The reset has to come before Declare() and Set(), or it would throw away the port chosen
        // for this test.
        engine::Settings::ResetForTesting();
        ConnectionSettings::Declare();
        // A port no other run on this machine holds, so that the local host can start.
        engine::Settings::Set(ConnectionSettings::LanPort, std::to_string(processtest::FreeUdpPort()));
        engine::Preferences::ResetForTesting();
        // Installed before a scene is loaded, so that a network manager made by whichever scene
        // comes first already gets the overlay.
        ShowPings::Install();
        engine::SceneManager::Register(FrontendScenes::MainMenu, FrontendScenes::BuildMainMenu);
        engine::SceneManager::Register(FrontendScenes::NickScene, FrontendScenes::BuildNickScene);
        // BuildLobby takes a second argument, so it needs a wrapper to fit the one-argument
        // builder the scene manager calls.
        engine::SceneManager::Register("LanLobby", [](engine::Scene& s) { FrontendScenes::BuildLobby(s, true); });
        engine::SceneManager::Register(FrontendScenes::BazaarOnline, FrontendScenes::BuildBazaarPlaceholder);
        engine::SceneManager::Register(ConnectionMenu::SceneName, [](engine::Scene& s) {
            ConnectionMenu::Build(s);
            FrontendScenes::AddToConnectionMenu(s);
            FrontendScenes::Dress(s);
        });
    }
    ~Scenes() override {
        // A test that never loaded a scene with a network manager has none to stop, hence the
        // check for null. The host goes down before the scenes it runs in are reset.
        if (auto* m = GameNetworkManager::Find()) m->StopHost();
        engine::SceneManager::ResetForTests();
        engine::Settings::ResetForTesting();
        engine::Preferences::ResetForTesting();
    }
    void Open(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        // Loading takes effect over the following frames, so discovery can only be quietened after
        // them.
        w.Frames(2);
        QuietDiscovery();
    }
    static void QuietDiscovery() { nettest::QuietDiscovery(); }
    // Finds the object by its bare name, not by a path, and reads it at once: the object must
    // exist and carry a Text.
    static std::string TextAt(const std::string& name) {
        return engine::FindObject(name)->GetComponent<engine::ui::Text>()->GetText();
    }
};

TEST_F(Scenes, TheMainMenuLeadsToTheConnectionMenuWhoseBackComesHome) {
    DataStore::DataUser->NickName = "Ann";
    Open(FrontendScenes::MainMenu);
    EXPECT_EQ(TextAt("NickName"), "Ann");
    EXPECT_EQ(engine::FindObject("MultiPlayerButton")->FindChild("Text")->GetComponent<engine::ui::Text>()->GetText(),
              "Multiplayer");
    ASSERT_EQ(Click("MainMenu/Menu/SettingsButton"), ClickResult::Clicked);
    // The same button is on screen and enabled; only the pop-up above it makes the click come back
    // as Blocked.
    EXPECT_EQ(Click("MainMenu/Menu/QuitButton"), ClickResult::Blocked) << "the settings pop-up is modal";
    ASSERT_EQ(Click("SettingsPopup/Panel/CloseButton"), ClickResult::Clicked);
    ASSERT_EQ(Click("MainMenu/Menu/MultiPlayerButton"), ClickResult::Clicked);
    // The click changes the scene after a delay of about a second. This load did not go through
    // Open(), so discovery is quietened by hand.
    w.Advance(1.1f);
    QuietDiscovery();
    ASSERT_EQ(ActiveScene(), ConnectionMenu::SceneName);
    EXPECT_EQ(TextAt("Title"), "Multiplayer");
    EXPECT_EQ(engine::FindObject("JoinLanButton")->FindChild("Icon")->GetComponent<engine::ui::Image>()->SpriteName,
              "ui.lan/searching");
    // The discovery component sits on the first child of the manager's object, not on the manager
    // itself.
    EXPECT_FALSE(GameNetworkManager::Find()->gameObject().FirstChild()->GetComponent<NetworkDiscoveryCustom>()->drawGUI)
        << "the developer's panel is off in the player's menu";
    ASSERT_EQ(Click("ConnectionMenu/BackButton"), ClickResult::Clicked);
    w.Frames(2);
    EXPECT_EQ(ActiveScene(), FrontendScenes::MainMenu);
}

TEST_F(Scenes, ANewPlayerNamesThemselvesPicksAStarterOnceAndTheLocalGameStartsThreeSecondsLater) {
    Open(FrontendScenes::NickScene);
    EXPECT_FALSE(engine::FindObject("FirstHero")) << "the pick waits behind the name";
    auto* field = engine::FindObject("NickInput")->GetComponent<engine::ui::InputField>();
    field->SetText("Ann");
    // Three letters leave the button unusable and the seven of the next name free it; the exact
    // limit between them is not checked here.
    EXPECT_EQ(Click("NickCanvas/NickPanel/NextButton"), ClickResult::NotInteractable);
    field->SetText("Annabel");
    ASSERT_EQ(Click("NickCanvas/NickPanel/NextButton"), ClickResult::Clicked);
    w.Frame();
    EXPECT_EQ(DataStore::DataUser->NickName, "Annabel");

    auto* pick = engine::FindObjectOfType<SelectInitialHero>();
    ASSERT_NE(pick, nullptr);
    // The list being browsed opens on hero 7 and ends on hero 4, so one step back from the start
    // shows 4 and one step forward returns to 7.
    EXPECT_EQ(pick->ShownHero(), 7);
    EXPECT_EQ(TextAt("ClassName"), Internationalization::Word("Archer"));
    ASSERT_EQ(Click("NickCanvas/FirstHero/BackButton"), ClickResult::Clicked);
    EXPECT_EQ(pick->ShownHero(), 4) << "browsing wraps";
    ASSERT_EQ(Click("NickCanvas/FirstHero/NextHeroButton"), ClickResult::Clicked);
    EXPECT_EQ(pick->ShownHero(), 7);
    ASSERT_EQ(Click("NickCanvas/FirstHero/NextHeroButton"), ClickResult::Clicked);
    ASSERT_EQ(Click("NickCanvas/FirstHero/GenderButton"), ClickResult::Clicked);
    // One step forward first moves to the second place of the list. Switching the gender then
    // keeps that place and shows hero 3, not the first hero of the other list.
    EXPECT_EQ(pick->ShownHero(), 3) << "the same place of the other list";
    EXPECT_TRUE(engine::FindObject("FemaleMark"));
    EXPECT_EQ(TextAt("ClassInfo"), Internationalization::Word("KnightInfo"));

    ASSERT_EQ(Click("NickCanvas/FirstHero/ChooseButton"), ClickResult::Clicked);
    EXPECT_EQ(Click("NickCanvas/FirstHero/ChooseButton"), ClickResult::Blocked) << "the confirmation is on top";
    // Calls the handler directly, past the blocked click, to show that the screen itself guards
    // against a second choice: the record must still hold a single hero.
    pick->SelectCurrentHeroToPlay();
    const DataUser& user = *DataStore::DataUser;
    ASSERT_EQ(user.UnlockedHeroes.size(), 1u) << "the choice acts once";
    EXPECT_EQ(user.UnlockedHeroes[0].Index, 3);
    EXPECT_EQ(user.UnlockedHeroes[0].Level, 1);
    EXPECT_EQ(user.HeroesOnTeams, (engine::List<std::uint16_t>{3}));
    EXPECT_EQ(user.UnlockedHeroes[0].EquippedSkillsIndex, (engine::List<std::uint16_t>{0})) << "the start node's skill";
    EXPECT_EQ(engine::FindObject("HeroUnlockedImage")->GetComponent<engine::ui::Image>()->SpriteName,
              GameData::Current().HeroDB().Heroes[3].HeroIcon.str());
    // The host must not be up yet; it starts only after the three seconds that the advance of 3.1
    // s covers.
    EXPECT_FALSE(GameNetworkManager::Find()->IsHost());
    EXPECT_NE(GameNetworkManager::Find()->gameObject().GetComponent<ShowPings>(), nullptr)
        << "the overlay rides on the manager wherever it is made";
    w.Advance(3.1f);
    EXPECT_TRUE(GameNetworkManager::Find()->IsHost());
    w.Frames(2);
    EXPECT_EQ(ActiveScene(), "LanLobby");
}

// Below its level each gate shows its pop-up and nothing else; at its level it does its work.
TEST_F(Scenes, OnlineMissionsOpenAtLevelFiveAndTheLobbysHonorShopAtFour) {
    DataStore::DataUser->PlayerGlobalLevel = 4;
    Open(ConnectionMenu::SceneName);
    // This pointer is used after several more scene loads, so the manager has to live on from
    // scene to scene.
    GameNetworkManager* manager = GameNetworkManager::Find();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(engine::ui::FindByPath("ConnectionMenu/Menu/OnlineMissionsButton/Lock")->ActiveSelf());
    ASSERT_EQ(Click("ConnectionMenu/Menu/OnlineMissionsButton"), ClickResult::Clicked);
    EXPECT_TRUE(engine::ui::FindByPath("OnlineMissionsLockedPopup")->ActiveSelf());
    EXPECT_FALSE(manager->IsClientActive()) << "nothing connects below the level";
    EXPECT_TRUE(manager->gameObject().GetComponent<ShowPings>()->HidePings) << "no pings in the menus";

    // The lobby's honor shop is already open at 4; below it only the pop-up shows.
    Open("LanLobby");
    EXPECT_FALSE(manager->gameObject().GetComponent<ShowPings>()->HidePings) << "pings show in the lobby";
    // The lobby is opened again after a change of level, so the test does not depend on an open
    // scene noticing the new value.
    DataStore::DataUser->PlayerGlobalLevel = 3;
    Open("LanLobby");
    ASSERT_EQ(Click("Lobby/HonorShopButton"), ClickResult::Clicked);
    EXPECT_TRUE(engine::ui::FindByPath("HonorShopLockedPopup")->ActiveSelf());
    // OfflineScene tells whether the gate let the player through: going to the shop sets it to the
    // shop's scene, and the pop-up alone leaves it as it was.
    EXPECT_NE(manager->OfflineScene, FrontendScenes::BazaarOnline);
    ASSERT_EQ(Click("HonorShopLockedPopup/Panel/CloseButton"), ClickResult::Clicked);
    DataStore::DataUser->PlayerGlobalLevel = 4;
    Open("LanLobby");
    ASSERT_EQ(Click("Lobby/HonorShopButton"), ClickResult::Clicked);
    EXPECT_EQ(manager->OfflineScene, FrontendScenes::BazaarOnline);

    DataStore::DataUser->PlayerGlobalLevel = 5;
    Open(ConnectionMenu::SceneName);
    EXPECT_FALSE(engine::ui::FindByPath("ConnectionMenu/Menu/OnlineMissionsButton/Lock")->ActiveSelf());
    ASSERT_EQ(Click("ConnectionMenu/Menu/OnlineMissionsButton"), ClickResult::Clicked);
    EXPECT_TRUE(manager->IsClientActive()) << "connecting to the region's server";
    // Ends the connection attempt this test started before the fixture takes the scenes down.
    manager->StopClient();
}

// The account scene is a menu: the overlay, which reads whichever connection is up, would show
// the save connection's round trip there.
TEST_F(Scenes, TheAccountSceneHidesThePingAsTheOtherMenusDo) {
    // The account scene reads settings that the fixture does not declare. The port is a free one
    // on the local machine.
    engine::Settings::Declare("SaveServerAddress", "127.0.0.1", "address of the account save server");
    engine::Settings::Declare("SaveServerPort", std::to_string(processtest::FreeUdpPort()), "port of the account save server");
    engine::SceneManager::Register(AccountScreen::SceneName, AccountScreen::BuildScene);
    Open(ConnectionMenu::SceneName);
    GameNetworkManager* manager = GameNetworkManager::Find();
    ASSERT_NE(manager, nullptr);
    Open("LanLobby");
    ShowPings& pings = *manager->gameObject().GetComponent<ShowPings>();
    // The lobby is visited first so that the flag is known to be false; the true value below can
    // then only come from opening the account scene.
    ASSERT_FALSE(pings.HidePings);
    Open(AccountScreen::SceneName);
    EXPECT_TRUE(pings.HidePings);
}

TEST_F(Scenes, TheHonorShopPlaceholderLeadsToTheMainMenu) {
    Open(FrontendScenes::BazaarOnline);
    ASSERT_EQ(Click("Lobby/Panel/LeaveButton"), ClickResult::Clicked);
    // Leaving is delayed like the other scene changes here, so the clock moves a little over a
    // second before the scene is read.
    w.Advance(1.1f);
    EXPECT_EQ(ActiveScene(), FrontendScenes::MainMenu);
}

}  // namespace
