// Hosting and joining a match by its code, as a player or as a spectator.

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/records/DataStore.h"
#include "game/data/tables/Mission.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/LobbyScreen.h"
#include "game/net/server/MatchMaker.h"

namespace {

// The guild-war fight a player's own device hosts.
constexpr const char* kGuildWarScene = "SandBox";
constexpr std::uint16_t kGuildWarMission = 9898;

constexpr std::uint16_t kFailed = PlayerController::FailedPlayerIndex;

// Empty when no records are loaded, so a request can still be sent without an account id.
engine::String OwnAccountId() {
    const std::shared_ptr<DataUser> user = DataStore::DataUser;
    return user ? user->ServerDbId : engine::String("");
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    // The end is found from the back and both ends are kept: for \" ab \" first is 1 and last is
    // 2, so 2 - 1 + 1 = 2 characters are taken. Text of blanks alone has returned above, since
    // npos cannot be used in this sum.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A code as the log may show it: hostile text is not written out.
std::string Shown(const engine::String& code) {
    return MatchCode::IsWellFormed(code.str()) ? code.str() : "(a malformed code)";
}

void Refused(std::string_view call, const engine::String& code, const std::string& why) {
    engine::Log::Warning("PlayerController." + std::string(call) + " refused for " + Shown(code) + ": " + why);
}

// Why a mission or guild-war host is refused, or empty.
std::string SinglePlayerRefusal(const MatchMaker& registry, std::int16_t gameType, const engine::String& scene,
                                std::uint16_t missionId) {
    // A guild war has one fixed scene and mission number, and both must match; it is not looked up
    // in the mission table.
    if (gameType == MatchGameType::GuildWar) {
        if (scene.str() != kGuildWarScene || missionId != kGuildWarMission)
            return "a guild war is fought in " + std::string(kGuildWarScene) + " as mission " +
                   std::to_string(kGuildWarMission);
        return "";
    }
    if (gameType != MatchGameType::Mission) return "game type " + std::to_string(gameType) + " is not a mission";
    const Mission* mission = registry.Levels().GetMissionById(missionId);
    if (!mission) return "mission " + std::to_string(missionId) + " is not in the mission table";
    // A mission is played in its own scene. A boss rush may also name one of the registry's arena
    // scenes, while any other mission with such a scene is refused.
    if (scene.str() == mission->SceneName.str()) return "";
    const auto& arenas = registry.PvpScenes;
    if (mission->BossRush && std::find(arenas.begin(), arenas.end(), scene.str()) != arenas.end()) return "";
    return "the scene is not the one of mission " + std::to_string(missionId);
}

}  // namespace

std::string PlayerController::MatchRequestRefusal(const engine::String& code) {
    MatchMaker* registry = MatchMaker::instance.get();
    // Stays the first check: once it has passed, the code after it, in EnterMatch and in the
    // callers' own refusals, uses the registry without testing it again.
    if (!registry) return "this process has no match registry";
    // The one refusal here that also tells the client its reason; the others reach only the log
    // and the plain failed answer.
    if (AccountBanned) {
        TargetAccountBaned();
        return "the account is banned";
    }
    if (!MatchCode::IsWellFormed(code.str())) return "a code is five capital letters or digits";
    // A player is in one match at a time and has to leave it before hosting or joining another,
    // even under the same code.
    if (std::shared_ptr<Match> current = registry->MatchOfMember(*this))
        return "the player is still in match " + current->matchID.str();
    return "";
}

bool PlayerController::EnterMatch(std::string_view call, const engine::String& matchId,
                                  const std::function<std::string()>& refusal,
                                  const std::function<bool(MatchMaker&, std::uint16_t&)>& ask) {
    // The shared path of every host and join request: common checks, then the caller's own
    // refusal, then the call to the registry through ask. The caller's refusal runs only when the
    // common checks passed, so it may count on a registry being there.
    std::string why = MatchRequestRefusal(matchId);
    if (why.empty() && refusal) why = refusal();
    if (!why.empty()) {
        Refused(call, matchId, why);
        return false;
    }
    // The registry writes the index into this plain variable, which starts with the present value
    // so that an untouched one changes nothing. It is stored without a sync; the owner learns it
    // from the Target answer instead.
    std::uint16_t index = PlayerIndex;
    const bool success = ask(*MatchMaker::instance, index);
    PlayerIndex.SetWithoutSync(index);
    if (success) {
        // Set only when the registry agreed, so a refused request leaves the player's match and
        // group as they were.
        matchID = matchId;
        SetMatchGroup(matchId.str());
    } else {
        Refused(call, matchId, "the registry has no open match of that code for it");
    }
    return success;
}

// A failed request answers FailedPlayerIndex rather than the player's present index, which could
// be mistaken for a seat in the match.
std::uint16_t PlayerController::AnsweredIndex(bool success) const { return success ? PlayerIndex.Get() : kFailed; }

// --- client senders ---

void PlayerController::HostGame(bool publicMatch, std::int16_t gameType) {
    // The code is drawn on the client, so it is only a proposal: the server still checks its form
    // and the registry may turn it down.
    CmdHostGame(MatchMaker::GetRandomMatchID(), publicMatch, gameType, OwnAccountId());
}

void PlayerController::HostGameSinglePlayer(const engine::String& matchId, bool publicMatch, std::int16_t gameType,
                                            const engine::String& matchScene, std::uint16_t matchMissionId,
                                            std::uint16_t playerLevel) {
    const engine::String id = OwnAccountId();
    // An id of blanks alone is sent as empty. Any other id goes out as it is, with blanks around
    // it kept.
    const engine::String sent = Trimmed(id.str()).empty() ? engine::String("") : id;
    CmdHostGameSinglePlayer(matchId, publicMatch, gameType, matchScene, matchMissionId, playerLevel, sent);
}

void PlayerController::JoinGame(const engine::String& inputId) { CmdJoinGame(inputId); }

void PlayerController::JoinGameLikeObserver(const engine::String& inputId) { CmdJoinGameLikeObserver(inputId); }

void PlayerController::JoinGamePveOnline(const engine::String& inputId) {
    LobbyScreen* lobby = LobbyScreen::Instance();
    // Without a lobby screen the level is sent as 0.
    CmdJoinGamePveOnline(inputId, lobby ? lobby->TeamMaxLevelPLayerLevel() : 0, OwnAccountId());
}

// --- hosting ---

void PlayerController::CmdHostGame(const engine::String& matchId, bool publicMatch, std::int16_t gameType,
                                   const engine::String& playerId) {
    if (SendCommand(&PlayerController::CmdHostGame, matchId, publicMatch, gameType, playerId)) return;
    auto refusal = [&]() -> std::string {
        // Both ends of the range are accepted, so this depends on the order of the game type
        // values. An empty scene list is refused as well, because the draw below would have
        // nothing to pick from.
        if (gameType < MatchGameType::Ranked1v1 || gameType > MatchGameType::FreeForAll)
            return "game type " + std::to_string(gameType) + " is not an arena match";
        return PvpScenes.empty() ? "no arena scene is set" : "";
    };
    const bool success = EnterMatch("CmdHostGame", matchId, refusal, [&](MatchMaker& mm, std::uint16_t& index) {
        // The drawn number is used as an index, so this counts on Range leaving out its upper
        // bound: with 3 scenes it may give 0, 1 or 2.
        const auto drawn = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(PvpScenes.size())));
        // The two zeros stand where CmdHostGameSinglePlayer passes the mission id and the player
        // level; an arena match has neither.
        return mm.HostGame(matchId, gameType, engine::String(PvpScenes[drawn]), *this, publicMatch, index, 0, 0,
                           playerId);
    });
    // Sent for a refusal too, since the lobby waits for an outcome either way.
    TargetHostGame(success, matchId, AnsweredIndex(success));
}

void PlayerController::CmdHostGameSinglePlayer(const engine::String& matchId, bool publicMatch, std::int16_t gameType,
                                               const engine::String& matchScene, std::uint16_t matchMissionId,
                                               std::uint16_t playerLevel, const engine::String& playerId) {
    if (SendCommand(&PlayerController::CmdHostGameSinglePlayer, matchId, publicMatch, gameType, matchScene,
                    matchMissionId, playerLevel, playerId))
        return;
    // Using the instance is sound only because EnterMatch calls this after MatchRequestRefusal has
    // found a registry. Calling it earlier would dereference null in a process without one.
    auto refusal = [&] { return SinglePlayerRefusal(*MatchMaker::instance, gameType, matchScene, matchMissionId); };
    const bool success =
        EnterMatch("CmdHostGameSinglePlayer", matchId, refusal, [&](MatchMaker& mm, std::uint16_t& index) {
            return mm.HostGame(matchId, gameType, matchScene, *this, publicMatch, index, matchMissionId, playerLevel,
                               playerId);
        });
    TargetHostGame(success, matchId, AnsweredIndex(success));
}

// --- joining ---

void PlayerController::CmdJoinGame(const engine::String& matchId) {
    if (SendCommand(&PlayerController::CmdJoinGame, matchId)) return;
    // The empty braces mean no refusal of its own: the common checks and the registry's answer
    // decide alone.
    const bool success = EnterMatch("CmdJoinGame", matchId, {}, [&](MatchMaker& mm, std::uint16_t& index) {
        return mm.JoinGame(matchId, *this, index, engine::String(""));
    });
    TargetJoinGame(success, matchId, AnsweredIndex(success));
}

void PlayerController::CmdJoinGamePveOnline(const engine::String& matchId, std::uint16_t playerLevel,
                                            const engine::String& serverDbId) {
    if (SendCommand(&PlayerController::CmdJoinGamePveOnline, matchId, playerLevel, serverDbId)) return;
    const bool success = EnterMatch("CmdJoinGamePveOnline", matchId, {}, [&](MatchMaker& mm, std::uint16_t& index) {
        return mm.JoinGamePveOnline(matchId, *this, index, playerLevel, serverDbId);
    });
    engine::Log::Info(success ? "<color=green>Game Joined successfully</color>" : "<color=red>Game Joined failed</color>");
    TargetJoinGame(success, matchId, AnsweredIndex(success));
}

void PlayerController::CmdJoinGameLikeObserver(const engine::String& matchId) {
    if (SendCommand(&PlayerController::CmdJoinGameLikeObserver, matchId)) return;
    const bool success =
        EnterMatch("CmdJoinGameLikeObserver", matchId, {}, [&](MatchMaker& mm, std::uint16_t& index) {
            // Spectators, like players joining by CmdJoinGame, enter with an empty account id;
            // only the online mission join passes one on.
            return mm.JoinGameLikeObserver(matchId, *this, index, engine::String(""));
        });
    TargetJoinGameLikeObserver(success, matchId, AnsweredIndex(success));
}

// The server's way in for a bot. It passes the same checks as a player's join, but sends no
// answer, so the slot and the ready flag that a client would ask for are set here.
void PlayerController::JoinGameLikeIaPlayerController(const engine::String& matchId) {
    if (NoServer("JoinGameLikeIaPlayerController")) return;
    const bool success = EnterMatch("JoinGameLikeIaPlayerController", matchId, {}, [&](MatchMaker& mm, std::uint16_t& index) {
        return mm.JoinGame(matchId, *this, index, engine::String(""));
    });
    if (!success) return;
    // The first free slot, as a player's own request takes it: a bot facing another bot stands on
    // the other team.
    PlayerSlot = GetAvailableSlot();
    // Entered in the match's list of used slots, so that the slot is seen as taken when the next
    // one is looked for.
    if (const std::shared_ptr<Match>& match = currentMatch.Get()) match->SlotInUseIndex.Add(PlayerSlot.Get());
    ReadyToStar = true;
}

// --- the answers, on the owning client ---

void PlayerController::TargetHostGame(bool success, const engine::String& matchId, std::uint16_t playerIndex) {
    if (SendTarget(&PlayerController::TargetHostGame, success, matchId, playerIndex)) return;
    // A refused request leaves the player where it was (on a host this is the server's object).
    if (success) PlayerIndex = playerIndex, matchID = matchId;
    // The lobby hears of a failure too, with the code that was asked for.
    if (LobbyScreen* lobby = LobbyScreen::Instance()) lobby->HostSuccess(success, matchId);
}

void PlayerController::TargetJoinGame(bool success, const engine::String& matchId, std::uint16_t playerIndex) {
    if (SendTarget(&PlayerController::TargetJoinGame, success, matchId, playerIndex)) return;
    // The comma keeps both assignments under the one condition; as two statements without braces,
    // the second would run after a refusal as well.
    if (success) PlayerIndex = playerIndex, matchID = matchId;
    if (LobbyScreen* lobby = LobbyScreen::Instance()) lobby->JoinSuccess(success, matchId);
}

void PlayerController::TargetJoinGameLikeObserver(bool success, const engine::String& matchId,
                                                  std::uint16_t playerIndex) {
    if (SendTarget(&PlayerController::TargetJoinGameLikeObserver, success, matchId, playerIndex)) return;
    // As with a player's join, a refusal leaves the index and the match code untouched, so
    // FailedPlayerIndex is never stored.
    if (success) PlayerIndex = playerIndex, matchID = matchId;
    if (LobbyScreen* lobby = LobbyScreen::Instance()) lobby->JoinSuccessLikeObserver(success, matchId);
}
