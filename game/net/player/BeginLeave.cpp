// Beginning and leaving a match on the server, and the end of a match for a bot.

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "game/net/PlayerController.h"
#include "game/net/referee/GameManager.h"
#include "game/net/server/MatchHeroes.h"
#include "game/net/server/MatchMaker.h"

namespace {

// Only logs; the client that asked gets no answer from a refusal made here.
void Refused(std::string_view call, const std::string& why) {
    engine::Log::Warning("PlayerController." + std::string(call) + " refused: " + why);
}

}  // namespace

// --- client senders ---

void PlayerController::BeginGame() { CmdBeginGame(); }

void PlayerController::BeginGameGuildWar() { CmdBeginGameGuildWar(); }

void PlayerController::DisconnectGame() { CmdDisconnectGame(); }

// --- beginning ---

std::shared_ptr<Match> PlayerController::MatchToBegin(std::string_view call, std::int16_t gameType) const {
    // The checks run from membership over game type to the begun flag, and the first that fails
    // logs its reason and gives null. With no registry the match stays null and is refused like a
    // stranger's request.
    MatchMaker* registry = MatchMaker::instance.get();
    std::shared_ptr<Match> match = registry ? registry->MatchOfMember(*this) : nullptr;
    if (!match || Observer) {
        Refused(call, "only a player of the match begins it");
        return nullptr;
    }
    if (match->GameType != gameType) {
        // The first text serves when a guild war is on either side. Otherwise the match is of
        // another type than the one asked for: CmdBeginGame on an arena match, for example, gets
        // the second text.
        Refused(call, match->GameType == MatchGameType::GuildWar || gameType == MatchGameType::GuildWar
                          ? "a guild war and a mission begin each in their own way"
                          : "an arena match begins when its players are ready");
        return nullptr;
    }
    // Stops a repeated request, such as a second press of the button, from beginning the same
    // match again.
    if (match->inMatch) {
        Refused(call, "match " + match->matchID.str() + " has begun");
        return nullptr;
    }
    return match;
}

void PlayerController::CmdBeginGame() {
    if (SendCommand(&PlayerController::CmdBeginGame)) return;
    // MatchToBegin gives a match only when the registry exists, so the instance can be used here
    // without a check of its own.
    if (MatchToBegin("CmdBeginGame", MatchGameType::Mission)) MatchMaker::instance->BeginGame(matchID);
}

void PlayerController::CmdBeginGameGuildWar() {
    if (SendCommand(&PlayerController::CmdBeginGameGuildWar)) return;
    if (IsDedicatedServer()) return Refused("CmdBeginGameGuildWar", "a guild war is fought on the attacker's device");
    if (MatchToBegin("CmdBeginGameGuildWar", MatchGameType::GuildWar)) MatchMaker::instance->BeginGameGuildWar(matchID);
}

void PlayerController::StartGame() {
    // A bot has no client to receive a target call, so its setup runs directly on the server.
    if (IsIaControllerBot) StartInitializeGameSettingsLikeIaPlayer();
    else TargetBeginGame();
}

void PlayerController::StartGameLikeObserver() {
    // The flag is set before the call goes out, so a spectator is told to begin once, however
    // often this is called.
    if (InGame) return;
    InGame = true;
    TargetBeginGameLikeObserver();
}

// --- leaving ---

void PlayerController::CmdDisconnectGame() {
    if (SendCommand(&PlayerController::CmdDisconnectGame)) return;
    ServerDisconnect();
}

void PlayerController::CmdLeaveMatch() {
    if (SendCommand(&PlayerController::CmdLeaveMatch)) return;
    if (Observer) return Refused("CmdLeaveMatch", "a spectator has no team to give up");
    ::GameManager* referee = GameManager.get();
    // With no referee there is no team to remove, and the client is answered with a draw.
    if (!referee) return TargetDrawGame();
    const auto& alive = referee->PlayerAliveIndex;
    // Refuses a second leave, and a leave after the end, before the living teams are touched.
    if (referee->EndGame || std::find(alive.begin(), alive.end(), PlayerIndex.Get()) == alive.end())
        return Refused("CmdLeaveMatch", "the player's team is out of match " + referee->MatchId.str() + " already");
    // This removal can itself end the match, which is why EndGame is read once more below.
    referee->RemoveFromAliveTeam(PlayerIndex);
    // A mission that this leave ended has told every one of its players, the leaver too.
    if (referee->EndGame) return;
    // The mission goes on for the others, so only the leaver is told, with false for not won. In
    // other game types nothing is sent from here.
    if (const std::shared_ptr<Match>& match = currentMatch.Get(); match && match->GameType == MatchGameType::Mission)
        TargetFinishPveGame(false);
}

// --- a bot's end ---

void PlayerController::PlayerBotFinishGame(std::uint16_t, std::uint16_t, std::uint16_t) { PlayerBotFinishGameInDraw(); }

void PlayerController::PlayerBotFinishGameInDraw() {
    // Both bot endings come through here, so the scores given to PlayerBotFinishGame have no
    // effect on what happens.
    if (Enabled()) StartCoroutine(StartEndGameBot());
}

engine::Routine PlayerController::StartEndGameBot() {
    co_await engine::WaitForSeconds(4.f);
    if (const MatchHeroes* roster = MatchHeroes::Instance()) {
        // The heroes are collected in a list of their own first, so destroying their objects does
        // not disturb the list being walked.
        std::vector<Player*> heroes;
        roster->PartyHeroes(*this, heroes);
        for (Player* hero : heroes) engine::NetworkServer::Destroy(roster->HeroObject(*hero));
    }
    if (MatchMaker* registry = MatchMaker::instance.get()) registry->PlayerDisconnected(*this, matchID);
    // The bot's own object goes last, because the roster and the registry above are still handed
    // this player.
    engine::NetworkServer::Destroy(gameObject());
}
