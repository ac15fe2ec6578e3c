/*
 * Turns a chosen mission or arena into a request to the server to host a match. The menu entries
 * end in Host, which calls HostMission and then shows the play button and, for a private game, the
 * match code; the quest board calls OutOfEnergy and HostMission directly and updates its own
 * widgets. The code is drawn on the client and sent through the local player object, so an empty
 * one tells callers that nothing was requested.
 */
#include "game/modes/SinglePlayerLobby.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/tables/Mission.h"
#include "game/modes/QuestBoard.h"
#include "game/net/Match.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/LobbyScreen.h"
#include "game/net/server/MatchMaker.h"

namespace {

void ShowLobbyNoEnergyPanel() {
    if (LobbyScreen* lobby = LobbyScreen::Instance()) lobby->ShowDontEnoughMeatPanel();
}

}  // namespace

// A missing player record counts as having no energy. The energy is only read here, not spent.
bool SinglePlayerLobby::OutOfEnergy() { return !DataStore::DataUser || DataStore::DataUser->Energy <= 0; }

engine::String SinglePlayerLobby::HostMission(bool publicMatch, const std::string& scene, std::uint16_t missionId) {
    PlayerController* player = PlayerController::localPlayerController.get();
    if (!player) {
        engine::Log::Warning("SinglePlayerLobby: mission " + std::to_string(missionId) +
                             " is not hosted: this client has no player object");
        return engine::String("");
    }
    // The code goes back to the caller without waiting for the server, so holding one does not
    // prove that the match exists.
    const engine::String code = MatchMaker::GetRandomMatchID();
    LobbyScreen* lobby = LobbyScreen::Instance();
    // The lobby's level is used when there is a lobby screen; otherwise the quest board's party
    // maximum stands in.
    const std::uint16_t level = lobby ? lobby->TeamMaxLevelPLayerLevel() : QuestBoard::TeamMaxLevelPLayerLevel();
    player->HostGameSinglePlayer(code, publicMatch, MatchGameType::Mission, engine::String(scene), missionId, level);
    return code;
}

void SinglePlayerLobby::PlayCurrentSelectedQuest(const Mission& mission, bool privateGame) {
    // Diverted before the energy check because BossRush makes its own and picks another scene.
    if (mission.MissionId == kBossRushMission) {
        BossRush(privateGame);
        return;
    }
    if (OutOfEnergy()) {
        ShowLobbyNoEnergyPanel();
        return;
    }
    Host(mission.SceneName.str(), mission.MissionId, !privateGame);
}

void SinglePlayerLobby::SelectBossRush() { BossRush(false); }
void SinglePlayerLobby::SelectBossRushPrivate() { BossRush(true); }

void SinglePlayerLobby::BossRush(bool privateGame) {
    if (OutOfEnergy()) {
        ShowLobbyNoEnergyPanel();
        return;
    }
    // Tested before the draw, since an empty list has no index to draw.
    if (PvpScenes.empty()) {
        engine::Log::Warning("SinglePlayerLobby: the boss rush is not hosted: PvpScenes names no arena");
        return;
    }
    // Fought in a random arena, never in the mission's own scene.
    const auto drawn = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(PvpScenes.size())));
    Host(PvpScenes[drawn], kBossRushMission, !privateGame);
}

void SinglePlayerLobby::SelectLevel(int missionId) {
    // The tests run from left to right, so the first floor is read only when there is one. With 10
    // missions, 0 to 9 pass, while -1 and 10 are refused.
    const bool onFloor = LevelsDb && !LevelsDb->DungeonFloors.empty() && missionId >= 0 &&
                         missionId < LevelsDb->DungeonFloors[0].Missions.Count();
    if (!onFloor) {
        engine::Log::Warning("SinglePlayerLobby: level " + std::to_string(missionId) +
                             " is not on the first floor's mission list");
        return;
    }
    const Mission& mission = LevelsDb->DungeonFloors[0].Missions[static_cast<std::size_t>(missionId)];
    HostGame(mission.SceneName.str(), static_cast<std::uint16_t>(missionId));
}

void SinglePlayerLobby::HostGame(const std::string& sceneLevel, std::uint16_t matchMissionId) {
    Host(sceneLevel, matchMissionId, true);
}

void SinglePlayerLobby::HostGamePrivate(const std::string& sceneLevel, std::uint16_t matchMissionId) {
    Host(sceneLevel, matchMissionId, false);
}

void SinglePlayerLobby::Host(const std::string& sceneLevel, std::uint16_t matchMissionId, bool publicMatch) {
    const engine::String code = HostMission(publicMatch, sceneLevel, matchMissionId);
    if (code.str().empty()) return;
    if (auto* play = PlayButton.get()) play->SetActive(true);
    ::QuestBoard* board = QuestBoard.get();
    engine::ui::Text* label = board ? board->MatchIdText.get() : nullptr;
    if (!label) return;
    // For a public game the label is only switched off and keeps its old text.
    if (!publicMatch) label->SetText(code.str());
    label->gameObject().SetActive(!publicMatch);
}
