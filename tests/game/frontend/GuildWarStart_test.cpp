// The start of a guild war on the attacker's device: the attack order covers the screen and goes
// with the client to the connection menu, which 1 s later hosts the device's own guild-war lobby
// on port 7772; 0.5 s after that the war's private match is hosted for the guild chosen on the
// board, and 1 s later it begins and costs 3 energy. A start that cannot host gives up: cover
// lifted, order gone, menu shown, no energy taken.
#include "tests/game/frontend/FrontendKit.h"

#include <functional>

#include "engine/core/Time.h"
#include "engine/net/MemoryTransport.h"
#include "engine/ui/CanvasGroup.h"
#include "game/battle/BattleSetup.h"
#include "game/frontend/GuildWarStart.h"
#include "game/frontend/GuildWarsBoardScreen.h"
#include "game/frontend/LobbyScreenBuilder.h"
#include "game/frontend/UILobby.h"
#include "game/modes/GameManagerPvE.h"
#include "game/net/PlayerController.h"
#include "game/net/PlayerTemplate.h"
#include "engine/ui/Widgets.h"
#include "game/net/connect/ArenaScenes.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/referee/RefereeTemplates.h"
#include "game/net/server/MatchMaker.h"
#include "game/net/server/MatchMakerSettings.h"

namespace {

// The fixture makes one process both server and client: it registers the menu and lobby scenes,
// puts the network manager on an object of its own, and the tests then step time and watch what
// the order does. The base class builds the device first, and that clears the scene registry, so
// the scenes registered in this constructor survive.
class GuildWarStart : public frontendtest::Client {
protected:
    GuildWarStart() {
        DataStore::AutomaticHeroConfigData = std::make_shared<AutomaticHeroConfigData>();
        DataStore::DataUser->NickName = "Ann";
        DataStore::DataUser->Energy = 10;
        for (std::uint16_t i = 0; i < 3; ++i) {
            HeroUnlocked h;
            h.Index = i;
            // Levels come out as 7, 8 and 9, so the match level of 9 expected later equals the
            // highest of the team, not the first or the average of 8.
            h.Level = 7 + i;
            DataStore::DataUser->GetHeroesUnlocked().Add(h);
        }
        DataStore::DataUser->HeroesOnTeams = engine::List<std::uint16_t>({0, 1, 2});
        GuildData guild;
        guild.GuildId = 7;
        // One team of three, which the three owned heroes fill exactly.
        guild.GuildTeamRequirements = 1;
        guild.GuildPlayersByTeamRequirements = 3;
        guild.CurrentPlayerNick = engine::String("Holder");
        DataStore::AutomaticHeroConfigData->CurrentGuildSelected = guild;
        BattleSetup::Install();
        RegisterPlayerTemplate();
        RegisterRefereeTemplates();
        RegisterMissionRefereeTemplates();
        RegisterArenaScenes();
        engine::SceneManager::Register(ConnectionMenu::SceneName, [](engine::Scene&) {
            engine::Runtime::Get().CreateObject("ManageConnections").AddComponent<CheckForAutomaticStartGuildWar>();
        });
        engine::SceneManager::Register(KeepGuildSelected::OnlineScene, [](engine::Scene&) {
            MatchMaker::Build(MatchMakerSettings::ServerValues());
            engine::GameObject& canvas = engine::ui::CreateCanvas("Lobby");
            engine::ConstructionScope scope;
            LobbyScreenBuilder::Build(canvas, false);
            GuildWarsBoardScreen::Build();
        });
        engine::GameObject& net = w.Create("NetworkManager");
        net.SetTag(GameNetworkManager::Tag);
        // The war passes from the menu scene to the online scene, and both the connection and the
        // `manager` pointer have to survive that change.
        engine::DontDestroyOnLoad(net);
        // Starts at 0 so that finding 7772 later proves the start itself set the port.
        net.AddComponent<engine::MemoryTransport>().Port = 0;
        manager = &net.AddComponent<GameNetworkManager>();
        manager->PlayerTemplate = kPlayerTemplate;
        // This assignment replaces the whole list, so the player's templates are appended after
        // it.
        manager->SpawnTemplates = RefereeTemplateNames();
        for (const auto& name : PlayerObjectParts::ClientTemplates()) manager->SpawnTemplates.push_back(name);
    }
    ~GuildWarStart() override {
        // Runs before the base class destroys its world, while the manager's object can still be
        // used.
        if (manager) manager->StopHost();
        // The pointer is static and would otherwise carry this test's player into the next one.
        PlayerController::localPlayerController.reset();
    }
    // Steps until `done`, at most `seconds`.
    bool Until(const std::function<bool()>& done, float seconds = 5.f) {
        // The condition is tested before each frame, so one that already holds costs no time.
        for (float t = 0.f; t < seconds; t += engine::test::World::kFrame) {
            if (done()) return true;
            w.Frame();
        }
        // The last frame may have met the condition after the loop's final test.
        return done();
    }
    static double Now() { return engine::Time::TimeSinceStartPrecise(); }
    float CoverAlpha() const {
        engine::GameObject* g = At("KeepGuildSelected");
        auto* cover = g ? g->GetComponent<engine::ui::CanvasGroup>() : nullptr;
        // A missing cover gives -1, which cannot be mistaken for a lifted one at 0.
        return cover ? cover->Alpha() : -1.f;
    }

    GameNetworkManager* manager = nullptr;
};

TEST_F(GuildWarStart, TheOrderHostsTheWarAndBeginsItAtItsTimes) {
    KeepGuildSelected::Create();
    EXPECT_NE(KeepGuildSelected::Instance.get(), nullptr);
    EXPECT_FLOAT_EQ(CoverAlpha(), 1.f);
    ASSERT_TRUE(Until([&] { return ActiveScene() == ConnectionMenu::SceneName; }));
    // Each stage is timed from the moment the previous one was seen, and the 0.05 s tolerance
    // absorbs the frame steps.
    const double menu = Now();
    ASSERT_TRUE(Until([&] { return manager->IsHost(); }));
    EXPECT_NEAR(Now() - menu, 1.0, 0.05);
    EXPECT_EQ(manager->OnlineScene, "DojoLobby");
    EXPECT_EQ(manager->gameObject().GetComponent<engine::Transport>()->Port, 7772);
    const double hostStarted = Now();
    ASSERT_TRUE(Until([&] {
        // The local player may not exist yet while the host starts, so it is checked before its
        // match id is read.
        PlayerController* own = PlayerController::localPlayerController.get();
        return own && !own->matchID.Get().empty();
    }));
    EXPECT_NEAR(Now() - hostStarted, 0.5, 0.05);
    EXPECT_FLOAT_EQ(CoverAlpha(), 0.f);
    PlayerController& own = *PlayerController::localPlayerController;
    const std::shared_ptr<Match> match = MatchMaker::instance->GetMatchById(own.matchID.Get().str());
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GameType, MatchGameType::GuildWar);
    EXPECT_EQ(match->MatchScene.str(), "SandBox");
    EXPECT_EQ(match->MatchMissionId, 9898);
    EXPECT_FALSE(match->publicMatch);
    EXPECT_EQ(match->MatchLevel, 9);
    ASSERT_NE(own.GuildData, nullptr);
    EXPECT_EQ(*own.GuildData, *DataStore::AutomaticHeroConfigData->CurrentGuildSelected);
    // Hosting alone costs nothing; the 3 energy, from 10 to 7, goes only once the match has begun.
    EXPECT_EQ(DataStore::DataUser->Energy, 10);
    const double hosted = Now();
    ASSERT_TRUE(Until([&] { return MatchMaker::instance->MatchesBegun == 1; }));
    EXPECT_NEAR(Now() - hosted, 1.0, 0.05);
    EXPECT_EQ(DataStore::DataUser->Energy, 7);
    // The device's own guild-war lobby keeps its board idle and out of sight.
    ASSERT_NE(At("GuildWarsBoard"), nullptr);
    // `At` also finds hidden objects, so the board has to exist and yet be switched off.
    EXPECT_FALSE(At("GuildWarsBoard")->ActiveSelf());
    EXPECT_FALSE(w.Logged("GuildWarsBoard"));
    w.Frame();
    EXPECT_EQ(KeepGuildSelected::Instance.get(), nullptr);
    EXPECT_EQ(At("KeepGuildSelected"), nullptr);
}

TEST_F(GuildWarStart, WithoutAnOrderTheMenuOnlyLogs) {
    // The menu is loaded directly, with no `KeepGuildSelected` created beforehand.
    engine::SceneManager::LoadScene(ConnectionMenu::SceneName);
    // Looking at 0.9 s and again at 1.1 s brackets the menu's 1 s delay.
    w.Advance(0.9f);
    EXPECT_FALSE(w.Logged("Not automaticStart"));
    w.Advance(0.2f);
    EXPECT_TRUE(w.LoggedExactly("Not automaticStart"));
    // Now 3.1 s in, well past the time at which an ordered war would have started its host.
    w.Advance(2.f);
    EXPECT_FALSE(manager->IsServerActive());
    EXPECT_EQ(ActiveScene(), ConnectionMenu::SceneName);
}

TEST_F(GuildWarStart, AWarThatCannotBeHostedGivesUpWithoutTakingEnergy) {
    // The order still exists but has no guild to fight, so the host starts and the failure comes
    // only when the match is to be hosted.
    DataStore::AutomaticHeroConfigData->CurrentGuildSelected.reset();
    KeepGuildSelected::Create();
    ASSERT_TRUE(Until([&] { return manager->IsHost(); }));
    ASSERT_TRUE(Until([&] { return KeepGuildSelected::Instance.get() == nullptr; }));
    EXPECT_TRUE(w.Logged("no guild was chosen on the board"));
    EXPECT_TRUE(w.Logged("KeepGuildSelected: the guild war could not be hosted; back to the menu"));
    EXPECT_FALSE(manager->IsServerActive());
    // The return to the menu is awaited separately, as the order may be gone before that scene is
    // active.
    ASSERT_TRUE(Until([&] { return ActiveScene() == ConnectionMenu::SceneName; }));
    EXPECT_EQ(DataStore::DataUser->Energy, 10);
    w.Frame();
    EXPECT_EQ(At("KeepGuildSelected"), nullptr);
}

}  // namespace
