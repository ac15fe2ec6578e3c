// The lists of matches to watch and of public missions to join.

#include "engine/core/Log.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/LobbyBoards.h"
#include "game/net/server/MatchMaker.h"

// Fetches match lists in two steps. A Cmd method goes on only where SendCommand returns false;
// there it asks the MatchMaker registry for the matches and hands them to its Target method, which
// SendTarget forwards in the same way before the list on screen is filled. One pair serves the
// matches to watch, chosen by type, the other the public missions, chosen by player level.
void PlayerController::CmdGetMatchesByType(std::uint16_t type) {
    if (SendCommand(&PlayerController::CmdGetMatchesByType, type)) return;
    MatchMaker* registry = MatchMaker::instance.get();
    if (!registry) return engine::Log::Warning("PlayerController.CmdGetMatchesByType: this process has no match registry");
    TargetUpdateCurrentMatchToWatch(registry->GetCurrentsMatchByType(type));
}

void PlayerController::TargetUpdateCurrentMatchToWatch(const engine::List<std::shared_ptr<Match>>& matches) {
    if (SendTarget(&PlayerController::TargetUpdateCurrentMatchToWatch, matches)) return;
    if (SpectateList* list = SpectateList::Instance()) list->FillMatchList(matches);
}

void PlayerController::CmdGetPublicPveMatches(std::uint16_t playerLevel) {
    if (SendCommand(&PlayerController::CmdGetPublicPveMatches, playerLevel)) return;
    MatchMaker* registry = MatchMaker::instance.get();
    // Without a registry no answer is sent, so the list on screen stays as it was.
    if (!registry)
        return engine::Log::Warning("PlayerController.CmdGetPublicPveMatches: this process has no match registry");
    TargetUpdateCurrentPveMatchesList(registry->GetCurrentPveMatchesToJoin(playerLevel));
}

void PlayerController::TargetUpdateCurrentPveMatchesList(const engine::List<std::shared_ptr<Match>>& matches) {
    if (SendTarget(&PlayerController::TargetUpdateCurrentPveMatchesList, matches)) return;
    if (MissionList* list = MissionList::Instance()) list->FillMatchList(matches);
}
