/*
 * Replaces the mission referee's pacing with waves that start on an empty arena. In the endless
 * mode FixedUpdate builds a wave from the kind lists and starts NextEnemy over; in the boss rush
 * it goes through the mission with the base class's spawn step. RemoveEnemy announces a wave when
 * its last monster falls and decides the boss rush, while CheckEndGame handles wipes alone.
 */
#include "game/modes/GameManagerPveEndless.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/data/tables/Mission.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMaker.h"

namespace {

constexpr int kBossEvery = 5;
// Boss waves below this sum of wave and base level carry weapon 1, the later ones weapon 3.
constexpr int kStrongBossFrom = 35;

}  // namespace

void GameManagerPveEndless::SetEnemiesList(const ::Mission* mission) {
    if (!mission) {
        GameManagerPvE::SetEnemiesList(mission);
        return;
    }
    // A boss rush is played on an arena drawn when it was hosted.
    std::string scene = mission->SceneName.str();
    // Without a match maker or a match of this id, the mission's own scene is used.
    if (mission->BossRush)
        if (const MatchMaker* mm = MatchMaker::instance.get())
            if (auto match = mm->GetMatchById(MatchId.str())) scene = match->MatchScene.str();
    LoadMission(*mission, scene);
    // The countdown is released as soon as the mission is loaded, with no wait for an opening
    // dialogue.
    Active = true;
}

void GameManagerPveEndless::FixedUpdate() {
    // The countdown stands still while monsters live, so it measures the pause between waves. A
    // full normal wave leaves NextEnemy at 7, so the mission's list needs at least 8 entries for
    // another endless wave to follow.
    if (!Active || !Mission || NextEnemy >= EnemiesCount() || EnemiesAlive > 0) return;
    if (!started_) Start();
    SpawnTime -= engine::Time::FixedDeltaTime();
    if (SpawnTime > 0.f) return;
    if (!Mission->BossRush) {
        if (!Mission->IsWaveLevel || WaveCountTemp > 0.f) return;
        NextEnemy = 0;
        // Set before the wave is built, because a boss wave replaces it with 1. Seven kills must
        // bring it back to zero, so MaxEnemiesOnMap may be at most 7.
        WaveCountTemp = static_cast<float>(Mission->MaxEnemiesOnMap);
        AddNextEnemiesByWaves();
        for (const HeroUnlocked& enemy : NextEnemies) SpawnEnemies(enemy);
        // Raised when a wave is spawned, not when it is cleared: during the first wave it is
        // already 1.
        ++WavesComplete;
    } else if (EnemiesAlive < MaxEnemiesOnMap) {
        SpawnEnemiesByMissionType();
        ++WavesComplete;
    }
}

// With a minimum level of 10, the first wave has level 7 and the wave after 20 others level 27.
// The sum is made in a wider type, so it cannot overflow before it is clamped.
std::uint16_t GameManagerPveEndless::WaveLevel(int wavesComplete, int eventQuestMinLevel) {
    const long long level = static_cast<long long>(wavesComplete) + eventQuestMinLevel - 3;
    return static_cast<std::uint16_t>(std::clamp<long long>(level, 1, 65535));
}

void GameManagerPveEndless::AddNextEnemiesByWaves() {
    NextEnemies.clear();
    // The arena is empty at this point, so the entries dropped belong to earlier waves.
    monsters_.clear();
    GameManager::Enemies.clear();
    std::uint16_t t1 = 0, t2 = 0, boss = 0;
    const bool first = Draw(NormalEnemiesIndexType1, "NormalEnemyIndex", t1);
    const bool second = Draw(NormalEnemiesIndexType2, "RangeEnemyIndex", t2);
    const bool hasBoss = Draw(BossEnemiesIndex, "BossEnemyIndex", boss);
    const std::uint16_t level = WaveLevel(WavesComplete, Mission->EventQuestMinLevel);
    // Boss waves come at counts 5, 10, 15 and so on, which makes them the 6th, 11th and 16th
    // waves.
    if (WavesComplete == 0 || WavesComplete % kBossEvery != 0) {
        if (first)
            for (int i = 0; i < kFirstKindPerWave; ++i) NextEnemies.push_back(RandomMonster(t1, level, 0));
        if (second)
            for (int i = 0; i < kSecondKindPerWave; ++i) NextEnemies.push_back(RandomMonster(t2, level, 0));
        return;
    }
    WaveCountTemp = 1.f;
    // With a minimum level of 10, the boss after 20 waves carries weapon 1 (sum 30) and the one
    // after 25 weapon 3 (sum 35).
    const std::uint16_t weapon = WavesComplete + Mission->EventQuestMinLevel < kStrongBossFrom ? 1 : 3;
    if (hasBoss) NextEnemies.push_back(RandomMonster(boss, level, weapon));
}

void GameManagerPveEndless::SpawnEnemies(const HeroUnlocked& enemyInfo) {
    GameManagerPvE::SpawnEnemies(enemyInfo);
    _newEnemy = lastSpawned_;
    _randomPosition = lastPoint_;
    _randomPointCloseToPosition = lastPosition_;
}

void GameManagerPveEndless::RemoveEnemy() {
    --EnemiesAlive;
    --EnemiesRemaining;
    WaveCountTemp -= 1.f;
    // Everything below happens on the last kill of a wave.
    if (EnemiesAlive > 0) return;
    if (WavesComplete > _currentWave) {
        _currentWave = WavesComplete;
        const auto wave = static_cast<std::uint16_t>(WavesComplete);
        for (const auto& p : Players)
            if (PlayerController* player = p.get()) player->TargetUpdateWaveCount(wave);
    }
    // The boss rush is won when as many waves have been spawned as the mission has entries and the
    // arena is empty.
    if (!Mission || !Mission->BossRush || WavesComplete < EnemiesCount() || won_ || lossTold_) return;
    won_ = true;
    const auto waves = static_cast<std::uint16_t>(WavesComplete);
    TellEveryPlayer([waves](PlayerController& player) { player.TargetFinishPveRushGame(waves, true); });
    EndGame = true;
    CleanUpOnce();
}

// Kills decide nothing here, unlike in the base class.
void GameManagerPveEndless::CheckEndGame() {
    if (PlayerAliveIndex.empty()) EndInDefeat();
}

// The number told includes the wave in which the players fell, as it was counted when it spawned.
void GameManagerPveEndless::TellLoss() {
    const auto waves = static_cast<std::uint16_t>(WavesComplete);
    if (Mission && Mission->BossRush)
        TellEveryPlayer([waves](PlayerController& player) { player.TargetFinishPveRushGame(waves, false); });
    else TellEveryPlayer([waves](PlayerController& player) { player.TargetFinishPveEndlessGame(waves); });
}
