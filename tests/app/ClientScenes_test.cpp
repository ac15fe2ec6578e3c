// The client's own scene set, as the executable registers it, walked by path without a window:
// boot, splash, main menu, connection menu and back; the honor shop's placeholder apart from
// the region lobby; and what stands beside the currency header of the menus, lobbies and hall.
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
#include "game/frontend/Wealth.h"
#include "game/net/connect/ManageConnections.h"
#include "game/net/screens/MatchDisplay.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/net/QuietDiscovery.h"

namespace {

using engine::ui::ClickResult;

// Settings, preferences, records, the scene registry and the data path are process-wide, so the
// fixture resets them both before and after each test; otherwise one test's player or scenes would
// leak into the next.
class ClientScenes : public ::testing::Test {
protected:
    // The members dir and w are already built when this body runs. Registration comes last, onto
    // an emptied registry, with the settings declared, the data path pointing at the temporary
    // folder and the null audio backend chosen. A failure is reported with EXPECT because gtest's
    // ASSERT macros return a value-less statement that a constructor cannot use.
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
    // This body runs before the members are destroyed, so the scenes are dropped while the world
    // still exists, and the data path is cleared before the temporary folder goes.
    ~ClientScenes() override {
        engine::SceneManager::ResetForTests();
        engine::SceneManager::ClearRegistry();
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
        engine::Settings::ResetForTesting();
        engine::Preferences::ResetForTesting();
    }
    // With no active scene this gives an empty name, so a comparison fails with a readable message
    // instead of dereferencing null.
    static std::string Active() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->Name() : "";
    }
    // The namespace qualifier matters: unqualified, the name would find this function itself and
    // recurse without end.
    static void QuietDiscovery() { nettest::QuietDiscovery(); }

    engine::test::TempDir dir;
    engine::test::World w;
};

TEST_F(ClientScenes, AReturningPlayerBootsToTheMainMenuAndGoesToTheConnectionMenuAndBack) {
    engine::SceneManager::LoadScene("Boot");
    ASSERT_NE(DataStore::DataUser, nullptr) << "the boot scene installs the records";
    // LoadScene has installed the records by the time it returns, so the player is filled in
    // before the first frame runs. The new player's test skips these three lines and ends in
    // NickScene instead.
    DataStore::DataUser->NickName = "Ann";
    DataStore::DataUser->UnlockHero(7, 1, 0, Weapon::WeaponType::Bow, 3);
    DataStore::DataUser->HeroesOnTeams = engine::List<std::uint16_t>{7};
    w.Frames(3);
    EXPECT_NE(engine::SceneManager::GetSceneByName("MainMenu"), nullptr) << "beside the boot scene";
    EXPECT_EQ(engine::ui::EventSystem::ClickByPath("MainMenu/Menu/MultiPlayerButton"), ClickResult::Blocked)
        << "the splash covers it";
    // Long enough for the splash to end; the same click that was blocked above must now go
    // through.
    w.Advance(2.5f);
    ASSERT_EQ(engine::ui::EventSystem::ClickByPath("MainMenu/Menu/MultiPlayerButton"), ClickResult::Clicked);
    w.Advance(1.1f);
    // Called as soon as the connection menu should be up, before any further frame runs.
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

// Looks only at setting values and the scene registry; no scene is loaded.
TEST_F(ClientScenes, TheRegionLobbyHasItsOwnSceneApartFromTheHonorShop) {
    std::string lobby = ConnectionSettings::Text(ConnectionSettings::OnlineSceneLobby);
    EXPECT_NE(lobby, "BazaarOnline");
    EXPECT_EQ(lobby, ConnectionSettings::Text(ConnectionSettings::MatchServerOnlineScene)) << "both sides agree";
    EXPECT_TRUE(engine::SceneManager::IsRegistered(lobby));
    EXPECT_TRUE(engine::SceneManager::IsRegistered("BazaarOnline"));
}

// The energy that refills runs under the header's energy count of the main menu, the hall and
// every lobby, and the achievements the screen's callers report to are there: the header's coin
// and diamond test everywhere, a match's end in the lobbies, whose arenas load beside them.
TEST_F(ClientScenes, TheMenusLobbiesAndHallCarryTheEnergyBarAndTheirAchievements) {
    // Boot is loaded once, for its records. They live in the DataStore rather than in a scene, so
    // the loop below can load each screen directly with the same player.
    engine::SceneManager::LoadScene("Boot");
    ASSERT_NE(DataStore::DataUser, nullptr);
    DataStore::DataUser->NickName = "Ann";
    DataStore::DataUser->UnlockHero(7, 1, 0, Weapon::WeaponType::Bow, 3);
    DataStore::DataUser->HeroesOnTeams = engine::List<std::uint16_t>{7};
    w.Frames(3);
    QuietDiscovery();
    using S = ConnectionSettings;
    // Lobby names that come from settings are read here, so the table follows the configured
    // scenes. The matches flag says whether a match's achievements must exist on that screen.
    const struct {
        std::string scene, header;
        bool matches;
    } screens[] = {
        {"MainMenu", "MainMenu/CurrencyHeader", false},
        {"Association", "Association/CurrencyHeader", false},
        {S::Text(S::OnlineSceneLobby), "--- UI/Lobby/CurrencyHeader", true},
        {S::Text(S::TournamentSceneOnline), "--- UI/Lobby/CurrencyHeader", true},
        {S::Text(S::LanSceneLobby), "--- UI/Lobby/CurrencyHeader", true},
        {std::string(ManageConnections::GuildWarServerScene), "--- UI/Lobby/CurrencyHeader", true},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.scene);
        engine::SceneManager::LoadScene(screen.scene);
        w.Frames(3);
        QuietDiscovery();
        // A failed ASSERT ends the whole test, leaving later screens unchecked; the trace names
        // the screen that failed.
        ASSERT_EQ(Active(), screen.scene);
        engine::GameObject* bar = engine::ui::FindByPath(screen.header + "/Energy/EnergyBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_NE(CoinDiamondAchievements::Instance(), nullptr);
        // Checks both directions: MainMenu, with false, must have no instance, while a lobby, with
        // true, must have one.
        EXPECT_EQ(MatchAchievements::Instance() != nullptr, screen.matches);
    }
}

}  // namespace
