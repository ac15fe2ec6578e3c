// The client's own scene set, as the executable registers it, walked by path without a window:
// boot, splash, main menu, connection menu and back; and the honor shop's placeholder apart from
// the region lobby.
#include <gtest/gtest.h>

#include "app/ClientScenes.h"
#include "app/Launch.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/TestWorld.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "engine/io/Settings.h"
#include "engine/net/Discovery.h"
#include "engine/ui/EventSystem.h"
#include "game/data/records/DataStore.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/net/QuietDiscovery.h"

namespace {

using engine::ui::ClickResult;

class ClientScenes : public ::testing::Test {
protected:
    ClientScenes() {
        engine::Settings::ResetForTesting();
        DeclareAllSettings();
        engine::Settings::Set(ConnectionSettings::LanPort, "47331");
        engine::Preferences::ResetForTesting();
        engine::Paths::SetPersistentDataPath(dir.Path());
        DataStore::Clear();
        engine::SceneManager::ResetForTests();
        engine::SceneManager::ClearRegistry();
        engine::audio::Audio::UseNullBackend();
        std::string error;
        EXPECT_TRUE(RegisterClientScenes(error)) << error;
    }
    ~ClientScenes() override {
        engine::SceneManager::ResetForTests();
        engine::SceneManager::ClearRegistry();
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
        engine::Settings::ResetForTesting();
        engine::Preferences::ResetForTesting();
    }
    static std::string Active() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->Name() : "";
    }
    static void QuietDiscovery() { nettest::QuietDiscovery(); }

    engine::test::TempDir dir;
    engine::test::World w;
};

TEST_F(ClientScenes, AReturningPlayerBootsToTheMainMenuAndGoesToTheConnectionMenuAndBack) {
    engine::SceneManager::LoadScene("Boot");
    ASSERT_NE(DataStore::DataUser, nullptr) << "the boot scene installs the records";
    DataStore::DataUser->NickName = "Ann";
    DataStore::DataUser->UnlockHero(7, 1, 0, Weapon::WeaponType::Bow, 3);
    DataStore::DataUser->HeroesOnTeams = engine::List<std::uint16_t>{7};
    w.Frames(3);
    EXPECT_NE(engine::SceneManager::GetSceneByName("MainMenu"), nullptr) << "beside the boot scene";
    EXPECT_EQ(engine::ui::EventSystem::ClickByPath("MainMenu/Menu/MultiPlayerButton"), ClickResult::Blocked)
        << "the splash covers it";
    w.Advance(2.5f);
    ASSERT_EQ(engine::ui::EventSystem::ClickByPath("MainMenu/Menu/MultiPlayerButton"), ClickResult::Clicked);
    w.Advance(1.1f);
    QuietDiscovery();
    ASSERT_EQ(Active(), "Offline");
    ASSERT_EQ(engine::ui::EventSystem::ClickByPath("ConnectionMenu/BackButton"), ClickResult::Clicked);
    w.Frames(2);
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(ClientScenes, ANewPlayerBootsToTheNicknameScene) {
    engine::SceneManager::LoadScene("Boot");
    w.Frames(3);
    QuietDiscovery();
    EXPECT_NE(engine::SceneManager::GetSceneByName("NickScene"), nullptr);
}

TEST_F(ClientScenes, TheRegionLobbyHasItsOwnSceneApartFromTheHonorShop) {
    std::string lobby = ConnectionSettings::Text(ConnectionSettings::OnlineSceneLobby);
    EXPECT_NE(lobby, "BazaarOnline");
    EXPECT_EQ(lobby, ConnectionSettings::Text(ConnectionSettings::MatchServerOnlineScene)) << "both sides agree";
    EXPECT_TRUE(engine::SceneManager::IsRegistered(lobby));
    EXPECT_TRUE(engine::SceneManager::IsRegistered("BazaarOnline"));
}

}  // namespace
