#pragma once
// The party spawns' view of this process's match registry (`MatchMaker.instance`): the arena
// spawn points of a player slot in a match's scene, who plays in which begun match, and the
// lobby scene's kind.

#include "game/battle/PlayerParty.h"

class MatchMakerParties : public PartyRegistry {
public:
    const engine::List<SpawnPoint>* SpawnPoints(std::string_view matchId, int playerIndex) const override;
    bool HasMember(std::string_view matchId, const PlayerController& player) const override;
    bool Tournament() const override;
    bool PveMatchMaker() const override;
    bool OnlineMatchMaker() const override;
};
