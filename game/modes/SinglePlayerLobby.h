#pragma once
// Hosting a mission from the inn: the event panel's play, the boss rush on a random arena and the
// first floor's level buttons. Requests go to the connected server through the local player
// object; its answer comes back to the lobby screen.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Nullable.h"

class QuestBoard;
struct LevelsDb;
struct Mission;

class SinglePlayerLobby : public engine::Component {
public:
    static constexpr std::uint16_t kBossRushMission = 7001;

    engine::Ptr<engine::GameObject> PlayButton;
    // The arenas a boss rush is fought in.
    std::vector<std::string> PvpScenes;
    const ::LevelsDb* LevelsDb = nullptr;
    engine::Ptr<::QuestBoard> QuestBoard;

    void PlayCurrentSelectedQuest(const Mission& mission, bool privateGame);
    // The level buttons: the first floor's mission at that position, without an energy test.
    void SelectLevel(int missionId);
    void SelectBossRush();
    void SelectBossRushPrivate();
    void HostGame(const std::string& sceneLevel, std::uint16_t matchMissionId);
    void HostGamePrivate(const std::string& sceneLevel, std::uint16_t matchMissionId);

    // Asks the connected server to host a mission match under a fresh code, with the team's level;
    // the code, or empty (logged) when this client has no local player object.
    static engine::String HostMission(bool publicMatch, const std::string& scene, std::uint16_t missionId);
    // The player's energy is gone (records not loaded count as none).
    static bool OutOfEnergy();

private:
    void Host(const std::string& sceneLevel, std::uint16_t matchMissionId, bool publicMatch);
    void BossRush(bool privateGame);
};
