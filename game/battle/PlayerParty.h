#pragma once
// The party of heroes that a player object (a connection's or a bot's) fights with: the
// synchronised list of its hero objects, their Player components, the revives it has left and
// the wipe test that tells the referee when the party is gone for good.

#include <vector>

#include "engine/core/Object.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/SyncList.h"

class Player;
class PlayerController;

class PlayerParty : public engine::NetworkBehaviour {
public:
    // --- fields, in declaration order; Heroes is the only synchronised member ---
    bool PlayerIsReady = false;
    bool PartyIsAlive = false;
    int ReviveCount = 0;
    engine::Ptr<::PlayerController> PlayerController;
    engine::SyncList<engine::GameObject*> Heroes{this};
    std::vector<engine::Ptr<Player>> HeroesPlayerComponent;

    // Takes the controller on the same player object and links it back to this party.
    void Awake() override;

    // Server: when every hero that still exists is dead, no revive is left and none is under
    // way, tells the referee that this player's team is gone and marks the party not alive.
    void CheckTeamState();
};
