/*
 * Turns a loaded mission into monsters on the arena, and their deaths into a result.
 * SetEnemiesList stores pointers to the mission and its lists, StartGameGameManager lets the
 * countdown run or holds it for a dialogue, and FixedUpdate then chooses monsters and hands them
 * to SpawnEnemies. RemoveEnemy and RemoveFromAliveTeam lower the counts kept here and ask
 * CheckEndGame for a decision. The decision passes through one-time flags, so repeated calls
 * neither tell the players twice nor start the clean-up twice.
 */
#include "game/modes/GameManagerPvE.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/nav/Arena.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/Navigation.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/skills/SkillBase.h"
#include "game/battle/skills/SummonSkill.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/Hero.h"
#include "game/data/tables/Mission.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMaker.h"
#include "game/modes/MissionGuide.h"

namespace {

// The match maker's table of positions takes precedence; the game data's table serves when there
// is no match maker or it holds none.
const PlayerPositions& SpawnTable() {
    const MatchMaker* mm = MatchMaker::instance.get();
    return mm && mm->PlayerPositionsHandle ? *mm->PlayerPositionsHandle : GameData::Current().PlayerPositions();
}

}  // namespace

// --- loading and start ---

void GameManagerPvE::LoadMission(const ::Mission& mission, std::string_view spawnScene) {
    SpawnPosition = SpawnTable().GetTeamPositionOnLevel(PlayerPositions::kEnemiesTeam, spawnScene);
    SpawnTime = static_cast<float>(mission.SpawnTime);
    MaxEnemiesOnMap = mission.MaxEnemiesOnMap;
    // The mission and its index lists are kept by address, not copied, so the mission passed in
    // must outlive the referee.
    Mission = &mission;
    NormalEnemiesIndexType1 = &mission.NormalEnemyIndex;
    NormalEnemiesIndexType2 = &mission.RangeEnemyIndex;
    BossEnemiesIndex = &mission.BossEnemyIndex;
    // Samples are taken on the match's own arena; a scene without one samples every mesh.
    arena_ = engine::Arena::Get(std::string(spawnScene)).arena;
    // Every list a spawn appends to holds a whole mission (or wave) from the start.
    const std::size_t most = std::max<std::size_t>(mission.Enemies.size(), 8);
    monsters_.reserve(most);
    GameManager::Enemies.reserve(most);
    NextEnemies.reserve(8);
}

// Without a mission the Mission pointer stays null, and the start and countdown methods return
// early on that.
void GameManagerPvE::SetEnemiesList(const ::Mission* mission) {
    if (!mission) {
        engine::Log::Error("GameManagerPvE: " + MatchId.str() + " has no mission to referee");
        return;
    }
    LoadMission(*mission, mission->SceneName.str());
}

// While the opening dialogue holds the match, Active stays false and FixedUpdate does nothing. If
// no box can show it here, the countdown starts at once.
void GameManagerPvE::StartGameGameManager() {
    if (!Mission) return;
    if (Mission->StartDialog) {
        if (MissionGuide* guide = GuideFor(false)) {
            guide->SetMission(*Mission);
            holdingForDialog_ = true;
            return;
        }
    }
    Active = true;
}

// Runs once, from the first active tick at the latest. A call before the mission is loaded leaves
// started_ unset, so a later call can still do the work.
void GameManagerPvE::Start() {
    if (started_ || !Mission) return;
    started_ = true;
    EnemiesRemaining = EnemyTotalToBeat = EnemiesCount();
    // The plain interval is saved before the delay is added: a SpawnTime of 4 gives a first
    // countdown of 10 seconds, and SpawnEnemies then sets it back to 4.
    SpawnTimeTemp = SpawnTime;
    SpawnTime += kFirstSpawnDelay;
}

void GameManagerPvE::StartGameGameManagerDialog() {
    if (!Mission || !holdingForDialog_) return;
    MissionGuide* guide = GuideFor(false);
    if (!guide) {
        // The box went away while the host set up: nothing would ever end the wait.
        holdingForDialog_ = false;
        Active = true;
        return;
    }
    guide->StartDialog();
    // Once Start has run, this drops the rest of the first delay: the first active tick after the
    // dialogue finds the countdown at or below zero and may spawn.
    SpawnTime = 0.f;
}

void GameManagerPvE::StartGameGameManagerEndDialog() {
    if (MissionGuide* guide = GuideFor(true)) guide->StartEndDialog();
}

void GameManagerPvE::ActiveGameManager() {
    holdingForDialog_ = false;
    Active = true;
}

// More than a query: on the way to a usable box it also gives the box this mission and the end
// event, so a caller can start the dialogue right away.
MissionGuide* GameManagerPvE::GuideFor(bool closing) {
    MissionGuide* guide = MainMissionGuide ? MainMissionGuide : MissionGuide::Instance();
    if (!guide || !Mission) return nullptr;
    // A process on which no listed player is local gets no box, so its match never waits for a
    // dialogue nobody there could close.
    const bool playedHere = std::any_of(Players.begin(), Players.end(), [](const auto& p) {
        const PlayerController* player = p.get();
        return player && (player->IsLocalPlayer() || player == PlayerController::localPlayerController.get());
    });
    if (!playedHere) return nullptr;
    // The box answers for the mission it holds: this one, also when it showed another before.
    guide->SetMission(*Mission);
    if (!guide->HasLines(closing)) return nullptr;
    // The box can outlive the referee, so the event holds a Ptr and checks it before calling.
    engine::Ptr<GameManagerPvE> self(this);
    guide->SetEndEvent([self] {
        if (GameManagerPvE* referee = self.get()) {
            // The same event ends both dialogues. After the opening one, ForceEndGame returns
            // because nothing is won yet; after the closing one it tells the win.
            referee->ActiveGameManager();
            referee->ForceEndGame();
        }
    });
    return guide;
}

// --- the countdown and the spawn steps ---

void GameManagerPvE::FixedUpdate() {
    // Once NextEnemy reaches the mission's count the spawning is over, and the match waits for the
    // kills alone.
    if (!Active || !Mission || NextEnemy >= EnemiesCount()) return;
    if (!started_) Start();
    SpawnTime -= engine::Time::FixedDeltaTime();
    // The countdown keeps falling below zero while the map is full, so a replacement appears on
    // the first tick after a kill makes room.
    if (SpawnTime <= 0.f && EnemiesAlive < MaxEnemiesOnMap) SpawnEnemiesByMissionType();
}

// Chooses among four cases: random or listed monsters, in waves or singly. The random cases never
// read the entries of the Enemies list; its length still sets how many monsters there are to beat.
void GameManagerPvE::SpawnEnemiesByMissionType() {
    if (!Mission) return;
    const ::Mission& m = *Mission;
    // The previous wave still has kills owing; RemoveEnemy takes one off for each.
    if (m.IsWaveLevel && WaveCountTemp > 0.f) return;
    if (m.RandomEnemies && m.IsWaveLevel) {
        AddNextEnemiesRandomMode();
        for (const HeroUnlocked& enemy : NextEnemies) SpawnEnemies(enemy);
    } else if (m.RandomEnemies) {
        std::uint16_t none = 0;
        if (NormalEnemiesIndexType1->empty() && NormalEnemiesIndexType2->empty()) {
            // Draw is called with no list just for its one-time error. NextEnemy does not move, so
            // the attempt repeats on later ticks without filling the log.
            Draw(nullptr, "NormalEnemyIndex and RangeEnemyIndex", none);
            return;
        }
        SpawnEnemies(GetNextEnemyRandom());
    } else if (m.IsWaveLevel) {
        // The end is fixed before the loop because SpawnEnemies advances NextEnemy. With 10
        // entries and 4 per wave, the waves take entries 0 to 3, 4 to 7, then 8 and 9.
        const int end = std::min<int>(NextEnemy + m.MaxEnemiesOnMap, EnemiesCount());
        for (int i = NextEnemy; i < end; ++i) SpawnEnemies(m.Enemies[static_cast<std::size_t>(i)]);
    } else {
        // Relies on FixedUpdate having checked that NextEnemy is below EnemiesCount().
        SpawnEnemies(m.Enemies[static_cast<std::size_t>(NextEnemy)]);
    }
    if (m.IsWaveLevel) WaveCountTemp = static_cast<float>(m.MaxEnemiesOnMap);
}

// On failure index is left as the caller set it. The log flag is shared by all the lists, so only
// the first empty one met is named.
bool GameManagerPvE::Draw(const engine::List<std::uint16_t>* kinds, const char* name, std::uint16_t& index) {
    if (kinds && !kinds->empty()) {
        index = (*kinds)[static_cast<std::size_t>(engine::Random::Range(0, kinds->Count()))];
        return true;
    }
    if (!emptyListLogged_) {
        emptyListLogged_ = true;
        engine::Log::Error("GameManagerPvE: mission " + std::to_string(Mission ? Mission->MissionId : 0) + " of " +
                           MatchId.str() + " has no monsters in " + name + "; nothing is spawned from it");
    }
    return false;
}

// Each kind is drawn once per wave, not once per monster: a wave is three alike of the first kind
// and two alike of the second. An empty list leaves out its part.
void GameManagerPvE::AddNextEnemiesRandomMode() {
    NextEnemies.clear();
    std::uint16_t t1 = 0, t2 = 0;
    const bool first = Draw(NormalEnemiesIndexType1, "NormalEnemyIndex", t1);
    const bool second = Draw(NormalEnemiesIndexType2, "RangeEnemyIndex", t2);
    const auto level = static_cast<std::uint16_t>(Mission->EventQuestMinLevel);
    if (first)
        for (int i = 0; i < 3; ++i) NextEnemies.push_back(RandomMonster(t1, level, 0));
    if (second)
        for (int i = 0; i < 2; ++i) NextEnemies.push_back(RandomMonster(t2, level, 0));
}

// Picks one of the two kinds with even odds, then a hero of that kind and a weapon for it. The
// caller makes sure that at least one list has entries.
HeroUnlocked GameManagerPvE::GetNextEnemyRandom() {
    const bool secondKind = engine::Random::Range(0, 2) == 1;
    const engine::List<std::uint16_t>* kinds = secondKind ? NormalEnemiesIndexType2 : NormalEnemiesIndexType1;
    // The kind drawn may be the empty one of the two lists: the other is taken then.
    if (kinds->empty()) kinds = secondKind ? NormalEnemiesIndexType1 : NormalEnemiesIndexType2;
    std::uint16_t index = 0;
    Draw(kinds, "NormalEnemyIndex", index);
    std::uint16_t weapon = 0;
    const HeroDB& db = Catalogue();
    if (index < db.Heroes.size()) {
        const WeaponDbRef& table = db.Heroes[index].WeaponDb;
        const int weapons = table.Table ? table->Weapons.Count() : 0;
        // Heroes with 20 weapons or fewer keep weapon 0. With 30 weapons, level 12 draws from 5 to
        // 11, level 40 draws from 5 to 19 because the bound becomes 30 - 10, and level 4 leaves
        // weapon 0.
        if (weapons > 20) {
            const int level = Mission->EventQuestMinLevel;
            const int bound = level < weapons ? level : weapons - 10;
            // Weapons below 5 are not drawn; with no room above them the first weapon is taken.
            if (bound > 5) weapon = static_cast<std::uint16_t>(engine::Random::Range(5, bound));
        }
    }
    return RandomMonster(index, static_cast<std::uint16_t>(Mission->EventQuestMinLevel), weapon);
}

// An index beyond the catalogue still gives a record, but one without skills.
HeroUnlocked GameManagerPvE::RandomMonster(std::uint16_t index, std::uint16_t level, std::uint16_t weapon) const {
    HeroUnlocked monster(index, level, weapon, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1);
    const HeroDB& db = Catalogue();
    if (index < db.Heroes.size())
        for (const AutomaticSkills& rule : db.Heroes[index].AutomaticSkills) {
            monster.EquippedSkillsIndex.Add(rule.SkillIndex);
            monster.UnlockedSkillsIndex.Add(rule.SkillIndex);
        }
    return monster;
}

const HeroDB& GameManagerPvE::Catalogue() const { return EnemiesDb ? *EnemiesDb : GameData::Current().EnemiesDB(); }

// --- one monster ---

engine::Vector3 GameManagerPvE::GetRandomPoint(const engine::Vector3& center, float maxDistance,
                                               const engine::NavMesh* mesh) {
    // The candidate lies within maxDistance of the centre and the walkable point within
    // maxDistance of the candidate, so the two distances add up: with 3, a monster can stand up to
    // 6 from its spawn point.
    const engine::Vector3 candidate = center + engine::Random::InsideUnitSphere() * maxDistance;
    engine::Vector3 nearest(std::numeric_limits<float>::infinity());
    if (mesh) {
        // Infinity stands for "no point found". It is set again after a failed sample, so whatever
        // that call left in nearest cannot pass for a position.
        if (!mesh->SamplePosition(candidate, maxDistance, nearest))
            nearest = engine::Vector3(std::numeric_limits<float>::infinity());
        return nearest;
    }
    engine::NavMeshHit hit;
    engine::Navigation::SamplePosition(candidate, hit, maxDistance);
    return hit.Hit ? hit.Position : nearest;
}

bool GameManagerPvE::ContainsNaN(const engine::Vector3& p) {
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

bool GameManagerPvE::ContainsInfinity(const engine::Vector3& p) {
    return std::isinf(p.x) || std::isinf(p.y) || std::isinf(p.z);
}

// Makes one monster, enters it in its match and on the network, and then adds it to the lists. The
// countdown and the counters move before anything can fail, so an entry whose spawn fails is used
// up rather than tried again.
void GameManagerPvE::SpawnEnemies(const HeroUnlocked& enemyInfo) {
    SpawnTime = SpawnTimeTemp;
    ++EnemiesAlive;
    ++NextEnemy;
    // Cleared first, so that after a failed spawn no one takes the previous monster for the new
    // one.
    lastSpawned_ = nullptr;
    if (!SpawnPosition || SpawnPosition->empty()) return;
    lastPoint_ = engine::Random::Range(0, SpawnPosition->Count());
    const SpawnPoint& point = (*SpawnPosition)[static_cast<std::size_t>(lastPoint_)];
    lastPosition_ = GetRandomPoint(point.Position(), kSpawnSpread, arena_ ? arena_->Mesh().get() : nullptr);
    // When no walkable point was found, the monster stands exactly on its spawn point.
    if (ContainsNaN(lastPosition_) || ContainsInfinity(lastPosition_)) lastPosition_ = point.Position();
    engine::GameObject* object = engine::Templates::Instantiate(Enemy, lastPosition_, point.Rotation());
    Player* monster = object ? object->GetComponent<Player>() : nullptr;
    if (!monster) {
        engine::Log::Error("GameManagerPvE: the template \"" + Enemy + "\" makes no monster");
        // An object without a Player component is of no use as a monster and is removed instead of
        // being left in the scene.
        if (object) engine::Destroy(object);
        return;
    }
    // The match is set before the network spawn, so the object already belongs to it when it is
    // announced.
    SkillBase::PutInMatch(*object, MatchExtensions::ToGuid(MatchId.str()));
    engine::NetworkServer::Spawn(*object);
    lastSpawned_ = object;
    if (auto* search = object->GetComponent<EnemySearch>()) {
        search->SetSearchRadius(static_cast<float>(Mission->EnemiesSearchRadius));
        search->SetSearchActive(true);
    }
    // The monster gets the same catalogue its hero index refers to, before that index is handed
    // over in the record.
    monster->HeroDb = &Catalogue();
    monster->InitializeEnemy(enemyInfo, kMonsterTeam, MatchId, ComponentRef<EnemyCounter>(*this));
    monsters_.emplace_back(monster);
    GameManager::Enemies.emplace_back(object);
}

// Capped because the counters are 16-bit signed: a list of 40000 entries counts as 32767. No
// mission counts as 0, which keeps FixedUpdate idle.
std::int16_t GameManagerPvE::EnemiesCount() const {
    return Mission ? static_cast<std::int16_t>(std::min<std::size_t>(Mission->Enemies.size(), 32767)) : 0;
}

// The index is a place in the monster catalogue, not in the mission's list; one out of range is no
// boss.
bool GameManagerPvE::IsBossEnemy(int enemyIndex) const {
    const HeroDB& db = Catalogue();
    return enemyIndex >= 0 && static_cast<std::size_t>(enemyIndex) < db.Heroes.size() &&
           db.Heroes[static_cast<std::size_t>(enemyIndex)].ClassHeroType == Hero::ClassType::Boss;
}

// --- kills, wipes and the decision ---

void GameManagerPvE::TellEveryPlayer(const std::function<void(PlayerController&)>& tell) {
    // The end flags are set on the player and on the owner of its party before the player is told.
    // Players that are gone are skipped.
    for (const auto& p : Players) {
        PlayerController* player = p.get();
        if (!player) continue;
        player->EndGame = true;
        if (::PlayerParty* party = player->PlayerParty.get())
            if (PlayerController* owner = party->PlayerController.get()) owner->EndGame = true;
        tell(*player);
    }
}

void GameManagerPvE::RemoveEnemy() {
    --EnemiesAlive;
    --EnemiesRemaining;
    WaveCountTemp -= 1.f;
    // The decision comes before the count is sent, so a win without a closing dialogue reaches the
    // players ahead of the final zero.
    CheckEndGame();
    // The count is held at 0 or above before the cast, since -1 would reach the clients as 65535.
    for (const auto& p : Players)
        if (PlayerController* player = p.get())
            player->TargetUpdateEnemiesCount(static_cast<std::uint16_t>(std::max<std::int16_t>(EnemiesRemaining, 0)),
                                             static_cast<std::uint16_t>(EnemyTotalToBeat));
}

void GameManagerPvE::RemoveFromAliveTeam(std::uint16_t teamIndex) {
    auto it = std::find(PlayerAliveIndex.begin(), PlayerAliveIndex.end(), teamIndex);
    // A party already removed, or never listed, changes nothing and triggers no new decision.
    if (it == PlayerAliveIndex.end()) return;
    PlayerAliveIndex.erase(it);
    engine::Log::Info("<color=Red>Server:Player team " + std::to_string(teamIndex) + " is dead </color>");
    CheckEndGame();
}

void GameManagerPvE::CheckEndGame() {
    // The wipe is tested before the kills, so with no party left the match cannot turn into a win,
    // even with no monster remaining.
    if (PlayerAliveIndex.empty()) {
        EndInDefeat();
        return;
    }
    // Start must have set EnemiesRemaining by now: its initial 0 would read as every monster
    // beaten. The won_ flag stops later calls from deciding the win again.
    if (EnemiesRemaining > 0 || won_) return;
    won_ = true;
    EndGame = true;
    // The win is settled but not yet told; the box's end event reaches TellWin through
    // ForceEndGame.
    if (Mission && Mission->EndDialog && GuideFor(true)) {
        StartGameGameManagerEndDialog();
        return;
    }
    TellWin();
}

void GameManagerPvE::ForceEndGame() {
    if (!EndGame || !won_) return;
    TellWin();
}

void GameManagerPvE::TellWin() {
    if (winTold_) return;
    winTold_ = true;
    TellEveryPlayer([](PlayerController& player) { player.TargetFinishPveGame(true); });
}

// Also runs after a win, once the last party has left PlayerAliveIndex: no loss is told then, but
// the clean-up still starts. A win in this class starts none by itself.
void GameManagerPvE::EndInDefeat() {
    if (!won_ && !lossTold_) {
        lossTold_ = true;
        TellLoss();
    }
    EndGame = true;
    CleanUpOnce();
}

void GameManagerPvE::TellLoss() {
    TellEveryPlayer([](PlayerController& player) { player.TargetFinishPveGame(false); });
}

void GameManagerPvE::CleanUpOnce() {
    if (cleanUpStarted_) return;
    cleanUpStarted_ = true;
    DestroyGameManager();
}
