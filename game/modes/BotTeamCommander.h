#pragma once
// The commander of a bot's party on the server (the ranked match filler's bot and the guild-war
// defender). After a start sequence of 5 or 6 s it walks its party towards the enemy, picks a
// target by its difficulty and sends every hero at it; then, once per order cycle, it keeps its
// healer near the weakest ally, pulls badly hurt heroes back, moves ranged heroes whose shots
// keep missing, and concedes a match it cannot win. It runs in the fixed step and allocates
// nothing there.

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/tables/HeroStats.h"
#include "game/net/BotTeamController.h"

class FightRandom;
class Player;
class PlayerController;

class BotTeamCommander final : public BotTeamController {
public:
    enum class Aperture : std::int32_t { GoToCenterParty = 0, GoToCenterAlone = 1 };

    // --- fields, in declaration order (with NotAllowToDisconnect and DifficultLevel of the base) ---
    bool Active = false;
    bool StartFinish = false;
    // The template's values, which govern only the first countdowns before the difficulty's.
    float TimeBetweenOrders = 3.f;
    float TimeForCheckLife = 30.f;
    Aperture ApertureType = Aperture::GoToCenterParty;
    engine::Ptr<::Player> CurrentTarget;
    engine::Ptr<::Player> HeroPartyLeader;
    engine::Ptr<::Player> HeroHealer;
    engine::Ptr<::PlayerController> PlayerController;
    engine::Ptr<::PlayerController> EnemyPlayerController;
    float _generalChecks = 0.f;
    float _healerChecks = 0.f;
    float _targetChecks = 0.f;
    float _timeBetweenOrders = 0.f;
    float _timeBetweenCheckStat = 0.f;
    float _timeForCheckLife = 0.f;
    std::int32_t _movementDirection = 1;
    std::int32_t _movementCheckOnRun = 0;
    std::int32_t _currentLife = 0;
    std::int32_t _currentDistance = 0;
    std::int32_t _botAliveHeroes = 0;
    std::int32_t _enemyAliveHeroes = 0;
    float _enemyLessLifePercent = 100.f;
    // The draws of its choices: its match's source unless set before the start.
    std::shared_ptr<FightRandom> Random;

    // Distances of the opening: the followers join within 15 of the target, the fight starts
    // within 10.
    static constexpr float kJoinDistance = 15.f;
    static constexpr float kFightDistance = 10.f;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void StartBotController() override;
    // The difficulty table; false (nothing changed) for a level outside 0-3.
    bool SetDifficultySettings();
    void SelectTargetToAttack();
    void AllAttackTarget();
    void GoToCenterWhitLeader();
    void MoveToHeroSelectedPosition(::Player& heroSelected);
    void ManageInitialSteps();
    void ManagePartyBot();
    void MoveToLessLifeAlly();
    ::Player* GetAllyWithLessLife() const;
    void RunOnLowLife();
    void MoveToAim();
    void CheckForEminentLost();
    // --- the target rules ---
    void MoreCloseTarget();
    bool PrioritizeHealerTarget();
    void PrioritizeLefLifeTarget();
    void GetCustomTarget();
    bool GetByClass(HeroStats::HeroClass heroType);

    // The bot has conceded (once; later concedes change nothing).
    bool Conceded() const { return conceded_; }

private:
    engine::Routine StartBot();
    // The bot's heroes and the enemy's, in party order; empty for a missing side.
    int PartySize(const ::PlayerController* side) const;
    ::Player* HeroOf(const ::PlayerController* side, int i) const;
    static bool Alive(const ::Player* hero);
    // The opponent in the bot's match: the last player object other than the bot's own.
    ::PlayerController* OpponentInMatch() const;
    FightRandom& Draws();
    std::int32_t DrawDirection();
    void Concede();
    static engine::Vector3 At(const ::Player& hero);

    bool conceded_ = false;
};

// Puts the commander on a fresh bot player object and links it to the object's controller.
BotTeamCommander& AddBotTeamCommander(::PlayerController& bot);
