/*
 * Builds a match record and answers its fixed rules: the code format and the player counts of each
 * game type. The three counts differ: FreeForAll is full at 4 by code but at 2 by a co-op join,
 * and Mission is full at 2 yet needs 4 ready.
 */
#include "game/net/Match.h"

#include <utility>

char MatchCode::Symbol(int n) {
    // n is not checked. For example, 25 gives 'Z', 26 gives '0' and 35 gives '9'.
    return n < 26 ? static_cast<char>('A' + n) : static_cast<char>('0' + (n - 26));
}

bool MatchCode::IsWellFormed(std::string_view code) {
    if (code.size() != Length) return false;
    // Lower-case letters fail, since nothing is folded to capitals here.
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

Match::Match(engine::String matchID, std::int16_t gameType, engine::String matchScene, engine::GameObject* player,
             bool publicMatch, std::uint16_t matchMissionId, bool onlineMatch, std::uint16_t matchLeague,
             std::uint16_t matchLevel, bool callToArms, engine::String createPlayerId)
    : matchID(std::move(matchID)),
      GameType(gameType),
      MatchLeague(matchLeague),
      MatchLevel(matchLevel),
      MatchScene(std::move(matchScene)),
      MatchMissionId(matchMissionId),
      OnlineMatch(onlineMatch),
      publicMatch(publicMatch),
      CallToArms(callToArms),
      CreatePlayerId(std::move(createPlayerId)) {
    // A null player leaves the list empty.
    if (player) players.Add(player);
}

int Match::FullAt(std::int16_t gameType) {
    return gameType == MatchGameType::TwoVsTwo || gameType == MatchGameType::FreeForAll ? 4 : 2;
}

int Match::FullAtOnlineCoopJoin(std::int16_t gameType) { return gameType == MatchGameType::TwoVsTwo ? 4 : 2; }

int Match::ReadyPlayersToBegin(std::int16_t gameType) { return gameType == MatchGameType::Ranked1v1 ? 2 : 4; }
