#pragma once
// A match server hosting missions in the game's own "Entrance" arena (its spawn points, its
// navigation mesh, the game's monster table) over the in-memory transport or ENet on loopback,
// with a small mission table of its own. Every finish and count call each client receives is
// recorded per connection; time is stepped.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/ClientWorld.h"
#include "game/battle/Stats.h"
#include "game/data/tables/Mission.h"
#include "game/modes/GameManagerPveEndless.h"
#include "game/modes/MissionGuide.h"
#include "tests/game/battle/ArenaKit.h"

namespace missiontest {

inline constexpr const char* kScene = "Entrance";
// Monster kinds of the game's table, and one of its bosses.
inline constexpr std::uint16_t kRat = 0, kGoblin = 1, kSlinger = 2, kBoss = 16;

inline HeroUnlocked Monster(std::uint16_t index, std::uint16_t level = 1) {
    HeroUnlocked h(index, level, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1);
    return h;
}

// A mission of `count` rats in the arena, one at a time, a spawn every `spawnTime` seconds.
inline Mission Plain(std::uint16_t id, int count, std::int16_t spawnTime = 4, std::int16_t most = 2) {
    Mission m;
    m.MissionId = id;
    m.SceneName = engine::String(kScene);
    m.SpawnTime = spawnTime;
    m.MaxEnemiesOnMap = most;
    m.EnemiesSearchRadius = 10;
    m.Enemies = engine::List<HeroUnlocked>::Empty();
    for (int i = 0; i < count; ++i) m.Enemies.Add(Monster(kRat));
    m.NormalEnemyIndex = engine::List<std::uint16_t>{kGoblin};
    m.RangeEnemyIndex = engine::List<std::uint16_t>{kSlinger};
    m.BossEnemyIndex = engine::List<std::uint16_t>{kBoss};
    return m;
}

// The referee templates are known before the managers list what clients may be sent.
struct Templates {
    Templates() { RegisterMissionRefereeTemplates(); }
};

// A dialogue box of the host: it records what it is asked and ends a dialogue when told.
class FakeGuide : public engine::Component, public MissionGuide {
public:
    bool opening = true, closing = true;
    const Mission* mission = nullptr;
    int started = 0, endStarted = 0;
    std::function<void()> onEnd;

    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }
    void SetMission(const Mission& m) override { mission = &m; }
    void StartDialog() override { ++started; }
    void StartEndDialog() override { ++endStarted; }
    bool HasLines(bool closingDialog) const override { return closingDialog ? closing : opening; }
    void SetEndEvent(std::function<void()> end) override { onEnd = std::move(end); }
    void End() {
        if (onEnd) onEnd();
    }
};

class Server : private Templates, public arenatest::Arena {
public:
    explicit Server(nettest::Wire wire = nettest::Wire::Memory) : Arena(wire) {
        mm->GameManagerPrefabPvE = GameManagerPvE::MissionTemplate;
        mm->GameManagerPrefabEndless = GameManagerPveEndless::EndlessTemplate;
        mm->PvpScenes = {"SandBox"};
        mm->LevelsDb = &levels;
        engine::ClientWorld::CallReceived = [this](const engine::NetworkBehaviour& to, const engine::CallInfo& call,
                                                   engine::Reader args) { Record(to, call, args); };
    }
    ~Server() {
        engine::ClientWorld::CallReceived = nullptr;
        PlayerController::localPlayerController.reset();
    }

    // Adds the mission to the table (before it is hosted).
    Mission& Add(Mission m) {
        if (levels.DungeonFloors.empty()) levels.DungeonFloors.Add(DungeonFloor{});
        levels.DungeonFloors[0].Missions.Add(std::move(m));
        return levels.DungeonFloors[0].Missions.back();
    }

    // A client hosts the mission alone and begins it; its party spawns. The referee of it.
    template <class Referee = GameManagerPvE>
    Referee* Play(engine::NetworkManager& side, std::uint16_t missionId, const std::string& code = "MISSN",
                  const std::string& scene = kScene) {
        const auto hosted = lobby->replies.size();
        Local(side).HostGameSinglePlayer(engine::String(code), false, MatchGameType::Mission, engine::String(scene),
                                         missionId, 5);
        EXPECT_TRUE(PumpUntil([&] { return lobby->replies.size() > hosted; }));
        const auto begun = mm->MatchesBegun;
        Local(side).BeginGame();
        EXPECT_TRUE(PumpUntil([&] { return mm->MatchesBegun > begun; }));
        Spawn(side);
        EXPECT_TRUE(PumpUntil([&] { return PartyOf(Served(side)).Heroes.Count() == 3; }));
        auto* referee = dynamic_cast<Referee*>(mm->RefereeOf(code));
        EXPECT_NE(referee, nullptr);
        return referee;
    }

    // One client hosts the mission alone (`player`) and plays it.
    template <class Referee = GameManagerPvE>
    Referee* PlayAlone(Mission m, const std::string& code = "MISSN", const std::string& scene = kScene) {
        const std::uint16_t id = m.MissionId;
        Add(std::move(m));
        player = &Join();
        return Play<Referee>(*player, id, code, scene);
    }
    engine::NetworkManager* player = nullptr;

    // What that client's player object received, in order.
    const std::vector<std::string>& Heard(engine::NetworkManager& side) { return heard[&Local(side)]; }

    static std::vector<Player*> Alive(const GameManagerPvE& referee) {
        std::vector<Player*> alive;
        for (const auto& p : *referee.Enemies())
            if (Player* monster = p.get(); monster && monster->Stats && !monster->Stats->IsDead) alive.push_back(monster);
        return alive;
    }
    // The monster's kind: its catalogue entry, found by the name the spawn gave it.
    static int KindOf(const Player& monster) {
        const auto& heroes = GameData::Current().EnemiesDB().Heroes;
        for (std::size_t i = 0; i < heroes.size(); ++i)
            if (heroes[i].HeroName.str() == monster.gameObject().Name()) return static_cast<int>(i);
        return -1;
    }
    // Strikes the monster dead (by the first hero of the client's party).
    void Kill(Player& fighter, engine::NetworkManager* by = nullptr) {
        Stats* caster = nullptr;
        if (by)
            if (engine::GameObject* hero = PartyOf(Served(*by)).Heroes[0]) caster = hero->GetComponent<Stats>();
        fighter.Stats->SimpleDamage(1.e6f, 1.e6f, caster);
        Pump(1);
    }
    void KillAll(const GameManagerPvE& referee, engine::NetworkManager* by = nullptr) {
        for (Player* monster : Alive(referee)) Kill(*monster, by);
    }
    // Every hero of that client's party falls.
    void Wipe(engine::NetworkManager& side) {
        const PlayerParty& party = PartyOf(Served(side));
        for (int i = 0; i < party.Heroes.Count(); ++i)
            if (engine::GameObject* hero = party.Heroes[i]) Kill(*hero->GetComponent<Player>());
    }

    ::LevelsDb levels;
    std::map<const PlayerController*, std::vector<std::string>> heard;

private:
    void Record(const engine::NetworkBehaviour& to, const engine::CallInfo& call, engine::Reader& args) {
        const auto* player = dynamic_cast<const PlayerController*>(&to);
        if (!player) return;
        const std::string& n = call.Name;
        auto u16 = [&] { return std::to_string(args.ReadUInt16()); };
        auto flag = [&] { return std::string(args.ReadBool() ? "true" : "false"); };
        std::string line;
        if (n == "TargetUpdateEnemiesCount") line = u16(), line += "," + u16();
        else if (n == "TargetUpdateWaveCount" || n == "TargetFinishPveEndlessGame") line = u16();
        else if (n == "TargetFinishPveGame") line = flag();
        else if (n == "TargetFinishPveRushGame") line = u16(), line += "," + flag();
        else if (n.rfind("TargetFinish", 0) != 0 && n != "TargetDrawGame") return;
        heard[player].push_back(n + "(" + line + ")");
    }
};

}  // namespace missiontest
