// The connect-time opening and account check, and the player object coming and going.

#include <string>

#include "game/net/PlayerController.h"

void PlayerController::CmdSetHeroPartyLeader(std::uint16_t heroPartyLeaderIndex, const engine::String& playerName,
                                             std::int16_t playerOnServerIdIndex, const engine::String& dbId) {
    if (SendCommand(&PlayerController::CmdSetHeroPartyLeader, heroPartyLeaderIndex, playerName, playerOnServerIdIndex,
                    dbId))
        return;
    NotHandledYet("CmdSetHeroPartyLeader");
}

void PlayerController::CmdGetServerVersion() {
    if (SendCommand(&PlayerController::CmdGetServerVersion)) return;
    NotHandledYet("CmdGetServerVersion");
}

void PlayerController::TargetReturnServerVersion(const engine::String& serverVersion) {
    if (SendTarget(&PlayerController::TargetReturnServerVersion, serverVersion)) return;
    NotHandledYet("TargetReturnServerVersion");
}

void PlayerController::CmdCheckUser(const engine::String& userName, std::int16_t oldId, const engine::String& dbId,
                                    bool leaveOnlineMatch, std::int16_t lastGuildWin) {
    if (SendCommand(&PlayerController::CmdCheckUser, userName, oldId, dbId, leaveOnlineMatch, lastGuildWin)) return;
    NotHandledYet("CmdCheckUser");
}

void PlayerController::TargetAccountBaned() {
    if (SendTarget(&PlayerController::TargetAccountBaned)) return;
    NotHandledYet("TargetAccountBaned");
}

void PlayerController::TargetSetUserDbId(const engine::String& userDbId) {
    if (SendTarget(&PlayerController::TargetSetUserDbId, userDbId)) return;
    NotHandledYet("TargetSetUserDbId");
}

void PlayerController::OnStartClient() {
    if (IsLocalPlayer())
        localPlayerController = this;
    else
        ClientPlayerController = this;
    NotHandledYet("OnStartClient");
}

void PlayerController::OnStopClient() { NotHandledYet("OnStopClient"); }

void PlayerController::OnStopServer() { NotHandledYet("OnStopServer"); }
