#pragma once
// The referee of a mission against monsters (game type 100): it spawns the mission's monsters on
// a countdown, from the mission's fixed list or drawn from its monster kinds, one at a time or in
// waves, counts the monsters still to beat for the players, and decides the match: won when every
// monster of the mission is beaten, lost when every party is wiped. A mission has no time limit.
// It lives on the process that hosts the mission (the match server, or the player's device);
// on the host, the mission's dialogue box may hold the first spawn and the win.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/battle/EnemyCounter.h"
#include "game/battle/HeroTemplates.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/PlayerPositions.h"
#include "game/net/referee/GameManager.h"

struct Hero;
struct HeroDB;
struct Mission;
class MissionGuide;
namespace engine {
class Arena;
class NavMesh;
}  // namespace engine

class GameManagerPvE : public GameManager, public EnemyCounter {
public:
    // The template the registry makes for plain missions.
    static constexpr const char* MissionTemplate = "GameManagerPvE";
    // Seconds added to the first countdown.
    static constexpr float kFirstSpawnDelay = 6.f;
    // How far from its spawn point a monster may appear.
    static constexpr float kSpawnSpread = 3.f;
    static constexpr std::uint16_t kMonsterTeam = 1000;

    // --- fields, in declaration order ---
    bool Active = false;
    std::string Enemy = kMonsterTemplate;
    const engine::List<SpawnPoint>* SpawnPosition = nullptr;
    float SpawnTime = 0.f;
    int MaxEnemiesOnMap = 0;
    const ::Mission* Mission = nullptr;
    int NextEnemy = 0;
    std::int16_t EnemiesAlive = 0;
    std::int16_t EnemiesRemaining = 0;
    std::int16_t EnemyTotalToBeat = 0;
    // The monster catalogue; the game's enemy table when the template sets none.
    const HeroDB* EnemiesDb = nullptr;
    const engine::List<std::uint16_t>* NormalEnemiesIndexType1 = nullptr;
    const engine::List<std::uint16_t>* NormalEnemiesIndexType2 = nullptr;
    const engine::List<std::uint16_t>* BossEnemiesIndex = nullptr;
    std::vector<HeroUnlocked> NextEnemies;
    // The dialogue box: the installed one unless the template (or a test) sets its own.
    MissionGuide* MainMissionGuide = nullptr;
    float SpawnTimeTemp = 0.f;
    float WaveCountTemp = 0.f;

    void Start() override;
    // The spawn countdown (replaces the arena's match timer).
    void FixedUpdate() override;

    // --- the referee's operations ---
    void StartGameGameManager() override;
    void StartGameGameManagerDialog() override;
    void StartGameGameManagerEndDialog() override;
    void RemoveFromAliveTeam(std::uint16_t teamIndex) override;
    void SetEnemiesList(const ::Mission* mission) override;
    void CheckEndGame() override;
    void RemoveEnemy() override;
    void GetAllEnemies(std::uint16_t teamIndex, std::vector<Player*>& out) override {
        GameManager::GetAllEnemies(teamIndex, out);
    }
    void GetHealerEnemies(std::uint16_t teamIndex, std::vector<Player*>& out) override {
        GameManager::GetHealerEnemies(teamIndex, out);
    }
    // The monsters this referee spawned (the current wave's in the wave modes).
    const std::vector<engine::Ptr<Player>>* Enemies() const override { return &monsters_; }

    // --- own operations ---
    void ActiveGameManager();
    // The win after the closing dialogue; told once.
    void ForceEndGame();
    void SpawnEnemiesByMissionType();
    virtual void SpawnEnemies(const HeroUnlocked& enemyInfo);
    void AddNextEnemiesRandomMode();
    HeroUnlocked GetNextEnemyRandom();
    std::int16_t EnemiesCount() const;
    bool IsBossEnemy(int enemyIndex) const;
    // The nearest walkable point (of `mesh`, or of any mesh) to a random point of the sphere of
    // radius maxDistance about the centre, sampled within maxDistance; infinite when none.
    static engine::Vector3 GetRandomPoint(const engine::Vector3& center, float maxDistance,
                                          const engine::NavMesh* mesh = nullptr);
    static bool ContainsNaN(const engine::Vector3& point);
    static bool ContainsInfinity(const engine::Vector3& point);

    // Whether the match has been won (told or waiting for the closing dialogue).
    bool Won() const { return won_; }

protected:
    // Loads the mission's values with the spawn points of that scene.
    void LoadMission(const ::Mission& mission, std::string_view spawnScene);
    // The monster record of a catalogue hero at that level and weapon, with every skill of its
    // automatic rules unlocked and equipped.
    HeroUnlocked RandomMonster(std::uint16_t index, std::uint16_t level, std::uint16_t weapon) const;
    // Entry Random(0, count) of a kind list; false (logged once) for an empty or missing list.
    bool Draw(const engine::List<std::uint16_t>* kinds, const char* name, std::uint16_t& index);
    const HeroDB& Catalogue() const;
    // Every listed player's party controller ends the match; then each is told.
    void TellEveryPlayer(const std::function<void(PlayerController&)>& tell);
    // The players' parties are gone: told of the loss once (never after a win), and the
    // leftover monsters and the referee removed once.
    void EndInDefeat();
    virtual void TellLoss();
    // Leftover monsters in 3 s, the referee in 6 s; once.
    void CleanUpOnce();
    // The monster made by the last spawn, its spawn-point index and position.
    engine::GameObject* lastSpawned_ = nullptr;
    int lastPoint_ = -1;
    engine::Vector3 lastPosition_{0.f};

private:
    // Whether the dialogue box can run that dialogue for this match: a box, lines to show and a
    // player of the match playing on this process.
    MissionGuide* GuideFor(bool closing);
    void TellWin();

    std::vector<engine::Ptr<Player>> monsters_;
    // The match's arena, whose mesh the spawns are sampled on; none for a scene without one.
    std::shared_ptr<const engine::Arena> arena_;
    bool started_ = false;
    bool holdingForDialog_ = false;
    bool won_ = false;
    bool winTold_ = false;
    bool lossTold_ = false;
    bool cleanUpStarted_ = false;
    bool emptyListLogged_ = false;

    friend class GameManagerPveEndless;
};

// Registers the mission, endless and guild-war referee templates (again: the same builders), so
// that the registry makes them for game types 100 and 3 and every client accepts them.
void RegisterMissionRefereeTemplates();
