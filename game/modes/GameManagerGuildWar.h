#pragma once
// The referee of a guild war (game type 3), hosted on the attacker's own device: the attacker's
// teams against the defenders the guild's holder left, one fight per team of the guild. A bot of
// the hardest difficulty that never concedes plays the defenders. Before the last fight the first
// hero death seen by a check decides the fight (the attacker's loss wins a tie); the last fight is
// won by killing every defender and lost when the attacker's party is wiped. Between fights the
// score is shown, both parties leave and the next teams come in. A fight that reaches the time
// limit ends the whole war in a draw.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/records/GuildData.h"
#include "game/data/tables/Bot.h"
#include "game/net/referee/GameManager.h"

class BotTeamController;
class PlayerController;

class GameManagerGuildWar : public GameManager {
public:
    // The template the registry makes for guild wars.
    static constexpr const char* GuildWarTemplate = "GameManagerGuildWar";
    // The fight check: first this long after the start, then at this period.
    static constexpr float kFirstCheck = 5.f, kCheckPeriod = 2.f;
    // Earlier perfect wins of the attacker on the guild above which a won war pays the full reward.
    static constexpr int kFullRewardAfter = 18;
    static constexpr std::uint16_t kDefenderTeam = 2;

    enum class CurrentTurn : std::int32_t { FirstFight = 0, SecondFight = 1, ThirstFight = 2 };

    // --- fields, in declaration order ---
    int CurrentWins = 0;
    int CurrentLost = 0;
    int TeamRequirements = 0;
    int DiamondsRewards = 0;
    int CoinsRewards = 0;
    CurrentTurn CurrentState = CurrentTurn::FirstFight;
    bool AttackerFullTeamAlive = true;
    bool DefenderFullTeamAlive = true;
    // The template of the defender bot's player object.
    std::string PlayerControllerIaPrefab;
    std::shared_ptr<::GuildData> GuildData;
    engine::Ptr<PlayerController> CurrentPlayerController;
    engine::Ptr<::BotTeamController> BotTeamController;
    bool _changeTurn = false;
    bool _fullTeamDied = false;
    std::int16_t _currentTeam = 0;

    GameManagerGuildWar();

    // The per-fight time limit (replaces the arena's match timer).
    void FixedUpdate() override;

    // --- the referee's operations ---
    void StartGameGameManager() override;
    void StartGameGameManagerDialog() override {}
    void StartGameGameManagerEndDialog() override {}
    void SetEnemiesList(const Mission*) override {}
    void RemoveEnemy() override {}
    void RemoveFromAliveTeam(std::uint16_t teamIndex) override;
    void CheckEndGame() override;

    // --- own operations ---
    void ManageGuildWar();
    void StartNextTurn(bool win);
    // The defender record of the current fight; none (logged) for a fight beyond the third.
    std::shared_ptr<Bot> GetDefendersBot() const;
    bool FullRewardGuildWar() const;
    // The time limit: a draw for the whole war.
    void ForceToDrawGame();

    // The attacker, the first listed player; null once gone.
    PlayerController* Attacker() const;

private:
    engine::Routine ChangeToNextTurn(bool win);
    engine::Routine EndGuildWarDefenderLost();
    bool SpawnDefender();
    bool LastFight() const { return _currentTeam >= TeamRequirements; }
    // Removes every hero object of the player's party.
    static void RemoveHeroes(PlayerController& player);
    // The attacker's match display's controls hidden, and the guild panel's score.
    void HideAttackerDisplay() const;
};

// Registers the guild-war referee template, so that the registry makes it for game type 3 and
// every client accepts it.
void RegisterGuildWarRefereeTemplate();
