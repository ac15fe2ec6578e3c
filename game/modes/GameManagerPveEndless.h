#pragma once
// The referee of the two wave modes of missions: the endless mission, whose waves of rising
// level come until every party is wiped (a boss wave at every fifth wave after the first five),
// and the boss rush, whose bosses come one wave each and which is won when the last is beaten.
// The next wave comes only once the arena is empty; each cleared wave is announced once.

#include <cstdint>

#include "game/modes/GameManagerPvE.h"

class GameManagerPveEndless : public GameManagerPvE {
public:
    static constexpr const char* EndlessTemplate = "GameManagerPveEndless";
    // Monsters of a normal endless wave, of the first and the second kind.
    static constexpr int kFirstKindPerWave = 5;
    static constexpr int kSecondKindPerWave = 2;

    // --- fields, in declaration order, after the mission referee's ---
    int WavesComplete = 0;
    int _currentWave = 0;
    engine::GameObject* _newEnemy = nullptr;
    int _randomPosition = -1;
    engine::Vector3 _randomPointCloseToPosition{0.f};

    void FixedUpdate() override;

    void SetEnemiesList(const ::Mission* mission) override;
    void CheckEndGame() override;
    void RemoveEnemy() override;

    // Builds the next endless wave into NextEnemies; the referee's monster lists then hold only
    // that wave.
    void AddNextEnemiesByWaves();
    void SpawnEnemies(const HeroUnlocked& enemyInfo) override;
    // The level of the monsters of the wave after `wavesComplete` waves: at least 1.
    static std::uint16_t WaveLevel(int wavesComplete, int eventQuestMinLevel);

protected:
    void TellLoss() override;
};
