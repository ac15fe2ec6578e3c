#pragma once
// The referee every begun match has: a networked object in the match's interest group that the
// registry spawns, which knows the match's players and spectators, decides when and how the
// match ends, tells each player the result and answers the AI's questions about enemies. This
// is the base every referee shares; its operations are the registry's and the heroes' way in.

#include <cstdint>
#include <vector>

#include "engine/net/NetworkBehaviour.h"

class Player;
struct Mission;

class GameMangerBase : public engine::NetworkBehaviour {
public:
    // Set once the match has ended; no further end is decided afterwards.
    bool EndGame = false;

    virtual void StartGameGameManager() = 0;
    virtual void StartGameGameManagerDialog() = 0;
    virtual void StartGameGameManagerEndDialog() = 0;
    // The team of that player index is gone.
    virtual void RemoveFromAliveTeam(std::uint16_t teamIndex) = 0;
    // The match's mission, or none.
    virtual void SetEnemiesList(const Mission* mission) = 0;
    virtual void CheckEndGame() = 0;
    virtual void RemoveEnemy() = 0;
    // The living heroes of every team but `teamIndex`, into the caller's buffer (emptied first):
    // the AI asks every step, so nothing is allocated once the buffer has grown.
    virtual void GetAllEnemies(std::uint16_t teamIndex, std::vector<Player*>& out) = 0;
    // The healers among them, or all of them when none heals.
    virtual void GetHealerEnemies(std::uint16_t teamIndex, std::vector<Player*>& out) = 0;
};
