#pragma once
// The arena referee of player-against-player matches (one against one, two against two, free for
// all), and the base of the mission, endless and guild-war referees. It keeps the players whose
// party still lives, ends the match when one team stands alone or at the time limit, tells
// every player (and spectator) the result, and removes the match's leftover monsters and
// itself afterwards. It holds the player objects without owning them: a player that has gone
// is skipped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Nullable.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/net/referee/GameMangerBase.h"

class PlayerController;

class GameManager : public GameMangerBase {
public:
    // The template the registry spawns for arena matches, and the fallback of the others.
    static constexpr const char* ArenaTemplate = "GameManager";

    // --- fields, in declaration order ---
    engine::String MatchId;
    int MinPlayers = 0;
    std::vector<engine::Ptr<PlayerController>> Players;
    std::vector<int> PlayerAliveIndex;
    std::vector<engine::Ptr<PlayerController>> Observer;
    // The match's monsters (filled by the mission referees).
    std::vector<engine::Ptr<engine::GameObject>> Enemies;
    // The match's time limit in seconds.
    float TimeToEnd = 300.f;
    float _currentTime = 0.f;

    // The result the match ended with: the winning team and the two ratings, team 0 for a draw.
    struct Result {
        std::uint16_t WinnerTeam = 0, WinnerElo = 0, LoserElo = 0;
    };
    std::optional<Result> Told;
    // What the battle code keeps for this match while it is refereed (its seeded random source).
    std::shared_ptr<void> MatchState;

    // Referees alive on this server, and matches they have ended.
    static int RefereesLive() { return live_; }
    static std::uint64_t MatchesEnded() { return ended_; }

    void FixedUpdate() override;
    void OnStartServer() override;
    void OnStopServer() override;

    void AddPlayer(PlayerController& playerController);
    void AddObserver(PlayerController& playerController);
    // The time limit: the team with most living heroes wins, a tie at the top is a draw.
    void ForceToDrawGame();
    // Leftover monsters go 3 s from now, the referee 6 s from now.
    void DestroyGameManager();
    void DestroyGameManagerByTime();

    // --- the referee's operations ---
    void StartGameGameManager() override {}
    void StartGameGameManagerDialog() override {}
    void StartGameGameManagerEndDialog() override {}
    void RemoveFromAliveTeam(std::uint16_t teamIndex) override;
    void SetEnemiesList(const Mission*) override {}
    void CheckEndGame() override;
    void RemoveEnemy() override {}
    void GetAllEnemies(std::uint16_t teamIndex, std::vector<Player*>& out) override;
    void GetHealerEnemies(std::uint16_t teamIndex, std::vector<Player*>& out) override;

protected:
    // Takes the team of that player index off the alive list, logged; false when not listed.
    bool DropAliveTeam(std::uint16_t teamIndex);
    engine::Routine DestroyEnemiesRemainingByTime(engine::Ptr<engine::GameObject> enemy);
    // Ends the match for every player (and, when `spectators`, every spectator) with a win of
    // `winnerTeam`, or a draw when it is 0.
    void Finish(std::uint16_t winnerTeam, std::uint16_t winnerElo, std::uint16_t loserElo, bool spectators);
    // Ends the match for one player: gone entries are skipped, bots run their own end.
    static void TellPlayer(PlayerController& player, std::uint16_t winnerTeam, std::uint16_t winnerElo,
                           std::uint16_t loserElo);
    PlayerController* PlayerOfIndex(int playerIndex) const;

private:
    void MarkEnded();

    // Living heroes per team at the time limit, kept between calls.
    std::vector<std::pair<std::uint16_t, int>> teamAlive_;
    bool counted_ = false;
    static inline int live_ = 0;
    static inline std::uint64_t ended_ = 0;
};
