/*
 * Answers the party spawns' questions from MatchMaker::instance, read afresh on each call, so a
 * process without a registry gets null or false.
 */
#include "game/battle/MatchMakerParties.h"

#include "game/data/tables/GameData.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMaker.h"

const engine::List<SpawnPoint>* MatchMakerParties::SpawnPoints(std::string_view matchId, int playerIndex) const {
    const MatchMaker* registry = MatchMaker::instance.get();
    if (!registry) return nullptr;
    const std::shared_ptr<Match> match = registry->GetMatchById(matchId);
    if (!match) return nullptr;
    // A positions table set on the registry takes precedence over the one in the current game
    // data. The lookup uses the player's slot and the match's scene.
    const ::PlayerPositions& positions =
        registry->PlayerPositionsHandle ? *registry->PlayerPositionsHandle : GameData::Current().PlayerPositions();
    return positions.GetTeamPositionOnLevel(playerIndex, match->MatchScene.str());
}

// Only a player (not a spectator) of a match that has begun may spawn a party in it.
bool MatchMakerParties::HasMember(std::string_view matchId, const PlayerController& player) const {
    const MatchMaker* registry = MatchMaker::instance.get();
    if (!registry) return false;
    const std::shared_ptr<Match> match = registry->GetMatchById(matchId);
    // A match that has not begun gives false even for its own players.
    return match && match->inMatch && match->players.Contains(&player.gameObject());
}

// Testing the instance first makes these three answer false when there is no registry.
bool MatchMakerParties::Tournament() const { return MatchMaker::instance && MatchMaker::instance->Tournament; }
bool MatchMakerParties::PveMatchMaker() const {
    return MatchMaker::instance && MatchMaker::instance->PveMatchMaker;
}
bool MatchMakerParties::OnlineMatchMaker() const {
    return MatchMaker::instance && MatchMaker::instance->OnlineMatchMaker;
}
