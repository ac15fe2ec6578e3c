#pragma once
// The lobby screen on a device that hosts its own match registry: the screen talks to the real
// player object and match server in one process, whose commands run at once.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "game/data/tables/Mission.h"
#include "game/frontend/LobbyScreenBuilder.h"
#include "game/frontend/UILobby.h"
#include "game/net/MatchExtensions.h"
#include "game/net/server/MatchMaker.h"
#include "tests/game/frontend/FrontendKit.h"
#include "tests/game/net/PlayerKit.h"

namespace lobbytest {

inline const std::vector<std::string> kArenas{"SandBox", "EmberColosseum"};

// Missions of each kind the lobby tells apart.
inline ::LevelsDb Missions() {
    ::LevelsDb levels;
    DungeonFloor floor;
    auto mission = [](std::uint16_t id, const char* scene) {
        Mission m;
        m.MissionId = id;
        m.SceneName = engine::String(scene);
        m.MissionName = engine::String("Entrance");
        return m;
    };
    Mission story = mission(5, "Floor1");
    story.MissionRewardsCoins = 100, story.MissionRewardsDiamonds = 15;
    Mission rush = mission(7001, "Floor3");
    rush.BossRush = true;
    Mission daily = mission(8001, "Floor2");
    daily.DailyQuest = true;
    Mission endless = mission(9001, "Floor4");
    endless.EndlessMission = true;
    endless.MissionRewardsCoins = 30, endless.MissionRewardsDiamonds = 2;
    floor.Missions = engine::List<Mission>{story, rush, daily, endless};
    levels.DungeonFloors = engine::List<DungeonFloor>{floor};
    return levels;
}

class Lobby : public ::testing::Test {
protected:
    void SetUp() override {
        DataStore::DataUser->NickName = "Ann";
        HeroUnlocked hero;
        hero.Index = 1;
        hero.Level = 9;
        DataStore::DataUser->UnlockedHeroes = engine::List<HeroUnlocked>{hero};
        DataStore::DataUser->HeroesOnTeams = engine::List<std::uint16_t>{1};
        DataStore::DataUser->Energy = 10;
        s.StartHost();
        mm = &s.world.Spawn<MatchMaker>();
        mm->PvpScenes = kArenas;
        mm->LevelsDb = &levels;
        engine::GameObject& canvas = engine::ui::CreateCanvas("Lobby");
        {
            engine::ConstructionScope scope;
            lobby = &LobbyScreenBuilder::Build(canvas, lanLobby);
        }
        ASSERT_TRUE(s.AllReady());
        own = &s.Local(*s.server);
        own->PvpScenes = kArenas;
        s.Pump(2);
    }

    static engine::ui::ClickResult Click(const std::string& path) { return engine::ui::EventSystem::ClickByPath(path); }
    void Tap(const std::string& path) {
        ASSERT_EQ(Click(path), engine::ui::ClickResult::Clicked) << path;
        s.Pump(1);
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* g = frontendtest::At(path);
        return g && g->ActiveInHierarchy();
    }
    static bool Interactable(const std::string& path) {
        engine::GameObject* g = frontendtest::At(path);
        auto* sel = g ? g->GetComponent<engine::ui::Selectable>() : nullptr;
        return sel && sel->Interactable();
    }
    static std::string TextAt(const std::string& path) { return frontendtest::TextAt(path); }
    // Back to the free lobby: out of any match, no search, every panel closed.
    void Reset() {
        lobby->CancelSearchGame();
        lobby->DisconnectGame();
        for (const char* panel : {"DontEnoughMeatPanel", "DontEnoughMeatPanelPrivate", "CantConnectPopUp"})
            frontendtest::At(panel)->SetActive(false);
        s.Pump(2);
    }
    // The match the own player is in, or null.
    std::shared_ptr<Match> OwnMatch() const { return mm->MatchOfMember(*own); }
    // Another device connects and hosts a match through the registry; its answers stay on the
    // server, so this screen keeps speaking for the own player.
    PlayerController& OtherHosts(const char* code, bool publicMatch, const char* nick = "Bob") {
        // The device announces the nickname of the records, which this process shares.
        const engine::String ownNick = DataStore::DataUser->NickName;
        DataStore::DataUser->NickName = engine::String(nick);
        auto& b = s.AddClient();
        EXPECT_TRUE(s.AllReady());
        DataStore::DataUser->NickName = ownNick;
        PlayerController::localPlayerController = engine::Ptr<PlayerController>(own);
        other_ = &b;
        PlayerController& other = s.OnServer(b);
        std::uint16_t index = 0;
        EXPECT_TRUE(mm->HostGame(engine::String(code), 0, engine::String(kArenas[0]), other, publicMatch, index, 0, 0,
                                 engine::String("acc-other")));
        other.matchID = engine::String(code);
        other.gameObject().GetComponent<engine::NetworkMatch>()->SetMatchId(MatchExtensions::ToGuid(code));
        s.Local(b).CmdSetInitialTeam();
        s.Pump(40);
        return other;
    }
    // The other device's own player object, on that device.
    PlayerController& OtherDevice() { return s.Local(*other_); }
    engine::NetworkManager* other_ = nullptr;

    bool lanLobby = false;
    engine::test::TempDir dir;
    ::LevelsDb levels = Missions();
    playertest::Session s;
    frontendtest::Device device{s.world, dir.Path()};
    MatchMaker* mm = nullptr;
    UILobby* lobby = nullptr;
    PlayerController* own = nullptr;
};

}  // namespace lobbytest
