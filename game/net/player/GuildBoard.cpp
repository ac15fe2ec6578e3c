// The guild-war board: guilds of a rank, the selected guild, attacks and claims.

#include "game/net/PlayerController.h"

void PlayerController::CmdGetCurrentGuild(std::int16_t guildRank) {
    if (SendCommand(&PlayerController::CmdGetCurrentGuild, guildRank)) return;
    NotHandledYet("CmdGetCurrentGuild");
}

void PlayerController::TargetSetCurrentGuild(const engine::List<::GuildData>& guildsData) {
    if (SendTarget(&PlayerController::TargetSetCurrentGuild, guildsData)) return;
    NotHandledYet("TargetSetCurrentGuild");
}

void PlayerController::CmdSetCurrentGuild(std::int16_t index) {
    if (SendCommand(&PlayerController::CmdSetCurrentGuild, index)) return;
    NotHandledYet("CmdSetCurrentGuild");
}

void PlayerController::CmdSetGuildWarAttempt(std::int16_t guildId) {
    if (SendCommand(&PlayerController::CmdSetGuildWarAttempt, guildId)) return;
    NotHandledYet("CmdSetGuildWarAttempt");
}

void PlayerController::TargetConfirmGuildWarStartOrder() {
    if (SendTarget(&PlayerController::TargetConfirmGuildWarStartOrder)) return;
    NotHandledYet("TargetConfirmGuildWarStartOrder");
}

void PlayerController::CmdSetClaimThisGuild(std::int16_t id, const engine::String& playerNick,
                                            const engine::String& currentPlayerDbId,
                                            const engine::List<HeroUnlocked>& heroesToDefend) {
    if (SendCommand(&PlayerController::CmdSetClaimThisGuild, id, playerNick, currentPlayerDbId, heroesToDefend)) return;
    NotHandledYet("CmdSetClaimThisGuild");
}

void PlayerController::TargetGuildSetupComplete(bool completed) {
    if (SendTarget(&PlayerController::TargetGuildSetupComplete, completed)) return;
    NotHandledYet("TargetGuildSetupComplete");
}
