/*
 * Referees a match from registration to removal. Deaths arrive through RemoveFromAliveTeam, which
 * lets CheckEndGame look for a single remaining team, while FixedUpdate runs the clock and turns
 * to ForceToDrawGame when time is up. Both routes pass their verdict to Finish, which records it
 * and tells players and spectators, and then schedule the clean-up with DestroyGameManager.
 * EndGame is the guard they share: once it is set, the clock stops and further deaths are ignored.
 * Team 0 stands for a draw throughout, so a real winning team needs another number.
 */
#include "game/net/referee/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchHeroes.h"

namespace {

// Stands in for the rating of a side with no player left to read it from.
constexpr std::uint16_t kMissingRating = 1000;

std::uint16_t RatingOf(const PlayerController* p) { return p ? p->PlayerElo.Get() : kMissingRating; }

}  // namespace

// --- lifetime ---

void GameManager::OnStartServer() {
    ++live_;
    counted_ = true;
}

void GameManager::OnStopServer() {
    // Only a referee that was counted at start is taken off, so a stop without a start, or a
    // second stop, cannot push the count too low.
    if (counted_) --live_;
    counted_ = false;
}

void GameManager::FixedUpdate() {
    // A client's copy has no players to tell.
    if (EndGame || (IsClient() && !IsServer())) return;
    _currentTime += engine::Time::FixedDeltaTime();
    // The limit itself already ends the match: with 300 seconds, the first step that brings the
    // clock to 300 or more goes on.
    if (TimeToEnd > _currentTime) return;
    EndGame = true;
    ForceToDrawGame();
}

// Raises the count at each call, so callers must make sure that it runs once per match.
void GameManager::MarkEnded() {
    EndGame = true;
    ++ended_;
}

// --- players ---

void GameManager::AddPlayer(PlayerController& playerController) {
    Players.emplace_back(&playerController);
    // The index is copied now and not followed later, so PlayerIndex must be final before the
    // player is added.
    PlayerAliveIndex.push_back(playerController.PlayerIndex);
    playerController.GameManager = this;
}

void GameManager::AddObserver(PlayerController& playerController) {
    // Spectators stay out of Players and PlayerAliveIndex, so they never influence who wins.
    Observer.emplace_back(&playerController);
    playerController.GameManager = this;
}

PlayerController* GameManager::PlayerOfIndex(int playerIndex) const {
    for (const auto& p : Players)
        if (PlayerController* player = p.get(); player && player->PlayerIndex == playerIndex) return player;
    return nullptr;
}

// --- ends ---

bool GameManager::DropAliveTeam(std::uint16_t teamIndex) {
    // The list holds player indexes, so teamIndex is matched against those and not against
    // PlayerTeam.
    auto it = std::find(PlayerAliveIndex.begin(), PlayerAliveIndex.end(), teamIndex);
    if (it == PlayerAliveIndex.end()) return false;
    PlayerAliveIndex.erase(it);
    engine::Log::Info("<color=Red>Server:Player team " + std::to_string(teamIndex) + " is dead in " + MatchId.str() +
                      "</color>");
    return true;
}

void GameManager::RemoveFromAliveTeam(std::uint16_t teamIndex) {
    // A second report of the same player finds nothing to drop and triggers no new check.
    if (!EndGame && DropAliveTeam(teamIndex)) CheckEndGame();
}

// Ends the match once all living players share one team. With players 1 and 2 in team 1 and 3 and
// 4 in team 2, losing 3 changes nothing because 4 still differs; losing 4 as well leaves only team
// 1, which wins.
void GameManager::CheckEndGame() {
    // The first living index whose player is still listed decides the team to compare with.
    const PlayerController* first = nullptr;
    for (int index : PlayerAliveIndex)
        if ((first = PlayerOfIndex(index))) break;
    if (!first) {
        // Nobody left standing (a match begun alone, or every side gone at once): a draw.
        Finish(0, 0, 0, true);
        DestroyGameManager();
        return;
    }
    const std::uint16_t winnerTeam = first->PlayerTeam;
    for (int index : PlayerAliveIndex) {
        const PlayerController* p = PlayerOfIndex(index);
        // One living player of another team keeps the match going; an index whose player object
        // has gone does not.
        if (p && p->PlayerTeam != winnerTeam) return;
    }
    const PlayerController* loser = nullptr;
    for (const auto& p : Players)
        if (PlayerController* player = p.get(); player && player->PlayerIndex != first->PlayerIndex) {
            loser = player;
            break;
        }
    Finish(winnerTeam, RatingOf(first), RatingOf(loser), true);
    DestroyGameManager();
}

// Despite its name this can produce a winner. It counts living heroes per team, takes the highest
// count and falls back to a draw when no team leads alone.
void GameManager::ForceToDrawGame() {
    teamAlive_.clear();
    std::vector<Player*> heroes;
    const MatchHeroes* roster = MatchHeroes::Instance();
    for (const auto& p : Players) {
        PlayerController* player = p.get();
        if (!player) continue;
        auto team = std::find_if(teamAlive_.begin(), teamAlive_.end(),
                                 [&](const auto& t) { return t.first == player->PlayerTeam; });
        // The team is entered with 0 before the roster is consulted, so a team without living
        // heroes still takes part. With no roster, two teams both stay at 0 and draw.
        if (team == teamAlive_.end()) team = teamAlive_.insert(teamAlive_.end(), std::pair<std::uint16_t, int>(player->PlayerTeam.Get(), 0));
        if (!roster) continue;
        // The buffer is shared by all players, so it is emptied to keep one party's heroes from
        // being counted for the next.
        heroes.clear();
        roster->PartyHeroes(*player, heroes);
        for (Player* hero : heroes) team->second += roster->IsDead(*hero) ? 0 : 1;
    }
    std::sort(teamAlive_.begin(), teamAlive_.end());
    for (const auto& [team, alive] : teamAlive_)
        engine::Log::Info("Player team " + std::to_string(team) + " alive: " + std::to_string(alive));
    // Marks the end before Finish, which then sees EndGame set and does not count the match twice.
    MarkEnded();
    std::uint16_t winner = 0;
    // Starts below zero so that even a team with no living heroes can become the first leader.
    int best = -1;
    bool tie = false;
    for (const auto& [team, alive] : teamAlive_) {
        // A higher count cancels an earlier tie. For counts 2, 2 and 3, the second team sets the
        // tie and the third clears it and wins.
        if (alive > best) best = alive, winner = team, tie = false;
        else if (alive == best) tie = true;
    }
    // The winner is also 0 when no player was left to count.
    if (tie || winner == 0) {
        Finish(0, 0, 0, true);
    } else {
        const PlayerController *first = nullptr, *other = nullptr;
        for (const auto& p : Players) {
            PlayerController* player = p.get();
            if (!player) continue;
            if (player->PlayerTeam == winner && !first) first = player;
            if (player->PlayerTeam != winner && !other) other = player;
        }
        Finish(winner, RatingOf(first), RatingOf(other), true);
    }
    DestroyGameManager();
}

void GameManager::Finish(std::uint16_t winnerTeam, std::uint16_t winnerElo, std::uint16_t loserElo,
                         bool spectators) {
    // The time limit has already marked the end; the route through CheckEndGame has not.
    if (!EndGame) MarkEnded();
    Told = Result{winnerTeam, winnerElo, loserElo};
    for (const auto& p : Players)
        if (PlayerController* player = p.get()) TellPlayer(*player, winnerTeam, winnerElo, loserElo);
    if (!spectators) return;
    // Spectators are told the result only.
    for (const auto& p : Observer) {
        PlayerController* watcher = p.get();
        if (!watcher) continue;
        watcher->EndGame = true;
        if (winnerTeam == 0) watcher->TargetDrawGame();
        else watcher->TargetFinishGame(winnerTeam, winnerElo, loserElo);
    }
}

void GameManager::TellPlayer(PlayerController& player, std::uint16_t winnerTeam, std::uint16_t winnerElo,
                             std::uint16_t loserElo) {
    player.EndGame = true;
    // A bot's end is called directly on the object; it gets neither the client messages nor the
    // ranked rating step.
    if (player.IsIaControllerBot) {
        if (winnerTeam == 0) player.PlayerBotFinishGameInDraw();
        else player.PlayerBotFinishGame(winnerTeam, winnerElo, loserElo);
    } else if (winnerTeam == 0) {
        player.TargetDrawGame();
    } else {
        player.TargetFinishGame(winnerTeam, winnerElo, loserElo);
        // Reached only when there is a winner, so a draw triggers no rating here.
        player.RateRankedEnd(winnerTeam, winnerElo, loserElo);
    }
}

void GameManager::DestroyGameManager() {
    for (const auto& enemy : Enemies)
        if (enemy) StartCoroutine(DestroyEnemiesRemainingByTime(enemy));
    // The 6 seconds outlast the 3-second waits started above, which run as routines of this
    // referee.
    Invoke("DestroyGameManagerByTime", 6.f, [this] { DestroyGameManagerByTime(); });
}

engine::Routine GameManager::DestroyEnemiesRemainingByTime(engine::Ptr<engine::GameObject> enemy) {
    co_await engine::WaitForSeconds(3.f);
    // The monster may have gone during the wait, so the pointer is read again before use.
    if (engine::GameObject* g = enemy.get()) engine::NetworkServer::Destroy(*g);
}

void GameManager::DestroyGameManagerByTime() { engine::NetworkServer::Destroy(gameObject()); }

// --- enemies for the AI ---

void GameManager::GetAllEnemies(std::uint16_t teamIndex, std::vector<Player*>& out) {
    out.clear();
    const MatchHeroes* roster = MatchHeroes::Instance();
    if (!roster) return;
    // All parties are gathered into the one buffer first, then allies and the dead are filtered
    // out in a single pass.
    for (const auto& p : Players)
        if (PlayerController* player = p.get()) roster->PartyHeroes(*player, out);
    std::erase_if(out, [&](Player* hero) { return roster->HeroTeam(*hero) == teamIndex || roster->IsDead(*hero); });
}

void GameManager::GetHealerEnemies(std::uint16_t teamIndex, std::vector<Player*>& out) {
    GetAllEnemies(teamIndex, out);
    const MatchHeroes* roster = MatchHeroes::Instance();
    // Without a healer the full list is left as it stands; without a roster GetAllEnemies has
    // already emptied it.
    if (!roster || std::none_of(out.begin(), out.end(), [&](Player* h) { return roster->IsHealer(*h); })) return;
    std::erase_if(out, [&](Player* hero) { return !roster->IsHealer(*hero); });
}
