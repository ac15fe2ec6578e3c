// Searching a match to join, and its answer.

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/LobbyScreen.h"
#include "game/net/server/MatchMaker.h"

namespace {

// Failed answers after which the lobby stops searching.
constexpr int kFailuresShown = 5;

// Both ends of the range count, so the test relies on the searched types lying in one unbroken run
// of values. Mission lies outside that run and is accepted by its own comparison.
bool IsSearchedType(std::int16_t gameType) {
    return (gameType >= MatchGameType::Ranked1v1 && gameType <= MatchGameType::FreeForAll) ||
           gameType == MatchGameType::Mission;
}

}  // namespace

void PlayerController::SearchGame(std::int16_t gameType, std::uint16_t playerLeague, std::uint16_t maxPlayerOnTeamLevel,
                                  const engine::String& playerId) {
    if (gameType == MatchGameType::Mission) CmdSearchGamePve(gameType, playerLeague, maxPlayerOnTeamLevel, playerId);
    else CmdSearchGame(gameType, playerLeague, maxPlayerOnTeamLevel, playerId);
}

// Gives the reason a search may not start; the callers go on only when the text is empty. The
// registry test comes first because the match lookup below and RunSearch both dereference the
// registry.
std::string PlayerController::SearchRefusal(std::int16_t gameType, bool mission) {
    MatchMaker* registry = MatchMaker::instance.get();
    if (!registry) return "this process has no match registry";
    if (AccountBanned) {
        // A banned player gets this message as well as the failed answer the calling command
        // sends.
        TargetAccountBaned();
        return "the account is banned";
    }
    // The mission command takes Mission alone, while the other command takes whatever
    // IsSearchedType accepts, Mission included.
    if (mission ? gameType != MatchGameType::Mission : !IsSearchedType(gameType))
        return "game type " + std::to_string(gameType) + " is not searched";
    if (std::shared_ptr<Match> current = registry->MatchOfMember(*this))
        return "the player is still in match " + current->matchID.str();
    return "";
}

// Runs one search on local copies of the index and code, and stores them once the outcome is
// known. Call it only after SearchRefusal has passed, since the registry is not tested again.
bool PlayerController::RunSearch(std::string_view call,
                                 const std::function<bool(MatchMaker&, std::uint16_t&, engine::String&)>& search) {
    MatchMaker& registry = *MatchMaker::instance;
    std::uint16_t index = PlayerIndex;
    engine::String code = matchID;
    bool success = false;
    try {
        success = search(registry, index, code);
    } catch (const std::exception& e) {
        // An exception from the search becomes an ordinary failure, so the player still gets an
        // answer.
        engine::Log::Error("PlayerController." + std::string(call) + ": " + e.what());
        success = false;
    }
    // The search may have written to either copy before failing, so both are overwritten.
    if (!success) index = FailedPlayerIndex, code = engine::String("");
    // Stored without sync; the commands hand both values to the client through TargetSearchGame.
    PlayerIndex.SetWithoutSync(index);
    matchID.SetWithoutSync(code);
    if (success) SetMatchGroup(code.str());
    return success;
}

void PlayerController::CmdSearchGame(std::int16_t gameType, std::uint16_t playerLeague,
                                     std::uint16_t maxPlayerOnTeamLevel, const engine::String& playerId) {
    if (SendCommand(&PlayerController::CmdSearchGame, gameType, playerLeague, maxPlayerOnTeamLevel, playerId)) return;
    if (const std::string why = SearchRefusal(gameType, false); !why.empty()) {
        engine::Log::Warning("PlayerController.CmdSearchGame refused: " + why);
        return TargetSearchGame(false, engine::String(""), FailedPlayerIndex);
    }
    const bool success = RunSearch("CmdSearchGame", [&](MatchMaker& mm, std::uint16_t& index, engine::String& code) {
        return mm.SearchGame(*this, gameType, index, code, playerLeague, maxPlayerOnTeamLevel, playerId);
    });
    // RunSearch has already stored the outcome, so after a failure these members carry the failure
    // values.
    TargetSearchGame(success, matchID, PlayerIndex);
    // Mission can get this far through IsSearchedType, but it is kept out of the automatic queue.
    if (success || gameType == MatchGameType::Mission) return;
    MatchMaker::instance->QueueAutomaticMatch(*this, gameType, playerLeague, maxPlayerOnTeamLevel);
}

void PlayerController::CmdSearchGamePve(std::int16_t gameType, std::uint16_t playerLeague,
                                        std::uint16_t maxPlayerOnTeamLevel, const engine::String& playerId) {
    if (SendCommand(&PlayerController::CmdSearchGamePve, gameType, playerLeague, maxPlayerOnTeamLevel, playerId))
        return;
    if (const std::string why = SearchRefusal(gameType, true); !why.empty()) {
        engine::Log::Warning("PlayerController.CmdSearchGamePve refused: " + why);
        return TargetSearchGame(false, engine::String(""), FailedPlayerIndex);
    }
    const bool success = RunSearch("CmdSearchGamePve", [&](MatchMaker& mm, std::uint16_t& index, engine::String& code) {
        return mm.SearchGamePve(*this, gameType, index, code, 0, maxPlayerOnTeamLevel, playerId);
    });
    TargetSearchGame(success, matchID, PlayerIndex);
}

void PlayerController::TargetSearchGame(bool success, const engine::String& matchId, std::uint16_t playerIndex) {
    if (SendTarget(&PlayerController::TargetSearchGame, success, matchId, playerIndex)) return;
    LobbyScreen* lobby = LobbyScreen::Instance();
    if (success) {
        PlayerIndex = playerIndex;
        matchID = matchId;
        if (lobby) lobby->SearchGameSuccess(true, matchId);
        return;
    }
    // With the limit at 5, failures one to five only raise the count; the sixth makes it 6,
    // reaches the lobby and restarts the count at 0.
    if (++_checkNumber <= kFailuresShown) return;
    if (lobby) lobby->SearchGameSuccess(false, matchId);
    _checkNumber = 0;
}
