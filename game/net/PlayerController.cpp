/*
 * Carries the player object's synchronised fields from the server to clients and registers its
 * remote calls. An update sends a 64-bit mask, then each field whose bit is set, in SyncVars()
 * order; the reader walks the same order, so both ends must hold the same field list. The match
 * record and the account id leave the generic path when written. The remaining helpers guard
 * server-only work and move the object into a match's interest group.
 */
#include "game/net/PlayerController.h"

#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "game/net/MatchExtensions.h"
#include "game/data/wire/AccountIds.h"
#include "game/data/wire/GameWire.h"
#include "game/net/wire/GameWireTypes.h"

// Runs with each player object, so the game's wire types are registered before its state is
// written or read.
PlayerController::PlayerController() { RegisterGameWireTypes(); }

// Cached for SetMatchGroup, which looks again if this found nothing.
void PlayerController::Awake() { networkMatchChecker = gameObject().GetComponent<engine::NetworkMatch>(); }

// --- synchronised state ---

bool PlayerController::OnSerialize(engine::Writer& w, bool initialState) {
    // An initial state holds every field and sends no mask, because OnDeserialize assumes the full
    // set too; the two branches must change together.
    const std::uint64_t mask = initialState ? ~0ull : SyncVarDirtyBits();
    if (!initialState) w.WriteUInt64(mask);
    bool wrote = false;
    for (const engine::SyncVarBase* field : SyncVars()) {
        // With mask 5, bits 1 and 4 are set, so matchID and PlayerTeam are written and PlayerIndex
        // between them is skipped.
        if (!(mask & field->Bit())) continue;
        WriteSyncField(w, *field);
        wrote = true;
    }
    // False means no field was written, although an update with an empty mask has still put its 8
    // mask bytes into the writer.
    return wrote;
}

void PlayerController::OnDeserialize(engine::Reader& r, bool initialState) {
    const std::uint64_t mask = initialState ? ~0ull : r.ReadUInt64();
    // With 14 fields, a mask of 16384 or more leaves something after the shift and throws before a
    // field is read. The bytes of an unknown field could not be skipped, so later reads would go
    // astray.
    if (!initialState && (mask >> SyncVars().size()) != 0) throw engine::WireError("dirty bit of no field");
    for (engine::SyncVarBase* field : SyncVars())
        if (mask & field->Bit()) ReadSyncField(r, *field);
}

void PlayerController::WriteSyncField(engine::Writer& w, const engine::SyncVarBase& field) const {
    // Fields are told apart by address. The account id passes through a filter that takes the
    // writer, so its text can differ by receiver; this relies on StatePerReceiver being true. It
    // still travels as a string, which is why ReadSyncField has no branch for it.
    if (&field == &currentMatch) gamewire::Write(w, currentMatch.Get());
    else if (&field == &PlayerOnServerIndex) w.WriteString(AccountIds::Visible(w, PlayerOnServerIndex.Get()));
    else field.Write(w);
}

void PlayerController::ReadSyncField(engine::Reader& r, engine::SyncVarBase& field) {
    // A record read from the wire is always another record: a change.
    if (&field == &currentMatch) currentMatch.Set(gamewire::Read<std::shared_ptr<Match>>(r));
    else field.ReadApply(r);
}

// --- conventions ---

bool PlayerController::NoServer(std::string_view operation) {
    // Callers leave when this returns true, so a server-only operation called on a client does
    // nothing but log.
    if (engine::NetworkServer::Active()) return false;
    engine::Log::Warning("PlayerController." + std::string(operation) + " called where no server runs.");
    return true;
}

bool PlayerController::IsDedicatedServer() const {
    engine::NetworkIdentity* id = Identity();
    // Server() is tested before use. A host, which has a local client, gives false even though it
    // is a server.
    return id && id->IsServer() && id->Server() && !id->Server()->HasLocalClient();
}

void PlayerController::SetMatchGroup(std::string_view matchId) {
    // The group may be set before Awake has cached the component, so it is looked up here when
    // absent. Without one, the call changes nothing.
    if (!networkMatchChecker) networkMatchChecker = gameObject().GetComponent<engine::NetworkMatch>();
    // The group is computed from the code alone, so players given the same code land in the same
    // group without exchanging an id.
    if (engine::NetworkMatch* group = networkMatchChecker.get()) group->SetMatchId(MatchExtensions::ToGuid(matchId));
}

void PlayerController::NotHandledYet(std::string_view what) {
    engine::Log::Info("PlayerController." + std::string(what) + " is not handled yet.");
}

// --- remote calls ---

void PlayerController::RegisterCalls(engine::CallTable<PlayerController>& t) {
    using P = PlayerController;
    // The 29 commands come first, followed by 5 client calls and 27 target calls. The name is a
    // plain string that the compiler does not check against the method beside it, so renaming a
    // method means changing both.
    t.Command("CmdCheckUser", &P::CmdCheckUser);
    t.Command("CmdSetGuildWarAttempt", &P::CmdSetGuildWarAttempt);
    t.Command("CmdSpawnHero", &P::CmdSpawnHero);
    t.Command("CmdSpawnHeroGuildWar", &P::CmdSpawnHeroGuildWar);
    t.Command("CmdSpawnPlayerLikeObserver", &P::CmdSpawnPlayerLikeObserver);
    t.Command("CmdGetServerVersion", &P::CmdGetServerVersion);
    t.Command("CmdHostGameSinglePlayer", &P::CmdHostGameSinglePlayer);
    t.Command("CmdHostGame", &P::CmdHostGame);
    t.Command("CmdSetHeroPartyLeader", &P::CmdSetHeroPartyLeader);
    t.Command("CmdJoinGame", &P::CmdJoinGame);
    t.Command("CmdJoinGameLikeObserver", &P::CmdJoinGameLikeObserver);
    t.Command("CmdJoinGamePveOnline", &P::CmdJoinGamePveOnline);
    t.Command("CmdUpdateRanking", &P::CmdUpdateRanking);
    t.Command("CmdSavePlayerEloOnServer", &P::CmdSavePlayerEloOnServer);
    t.Command("CmdDisconnectGame", &P::CmdDisconnectGame);
    t.Command("CmdSearchGame", &P::CmdSearchGame);
    t.Command("CmdSearchGamePve", &P::CmdSearchGamePve);
    t.Command("CmdGetMatchesByType", &P::CmdGetMatchesByType);
    t.Command("CmdGetPublicPveMatches", &P::CmdGetPublicPveMatches);
    t.Command("CmdReadyToPlay", &P::CmdReadyToPlay);
    t.Command("CmdSetInitialTeam", &P::CmdSetInitialTeam);
    t.Command("CmdSetObserverOnMatch", &P::CmdSetObserverOnMatch);
    t.Command("CmdSelectTeam", &P::CmdSelectTeam);
    t.Command("CmdBeginGame", &P::CmdBeginGame);
    t.Command("CmdBeginGameGuildWar", &P::CmdBeginGameGuildWar);
    t.Command("CmdGetCurrentGuild", &P::CmdGetCurrentGuild);
    t.Command("CmdSetCurrentGuild", &P::CmdSetCurrentGuild);
    t.Command("CmdSetClaimThisGuild", &P::CmdSetClaimThisGuild);
    t.Command("CmdLeaveMatch", &P::CmdLeaveMatch);

    // The kind of registration must match how the method sends: these go through SendClientRpc to
    // each client that sees the object.
    t.ClientRpc("RpcDisconnectGame", &P::RpcDisconnectGame);
    t.ClientRpc("RpcReadyToPlay", &P::RpcReadyToPlay);
    t.ClientRpc("RpcNotReadyToPlay", &P::RpcNotReadyToPlay);
    t.ClientRpc("RpcSelectTeamSlot", &P::RpcSelectTeamSlot);
    t.ClientRpc("RpcSelectTeamSlotObserver", &P::RpcSelectTeamSlotObserver);

    // These reach the owning client alone, so answers meant for one player belong here rather than
    // among the client calls.
    t.Target("TargetConfirmGuildWarStartOrder", &P::TargetConfirmGuildWarStartOrder);
    t.Target("TargetReturnServerVersion", &P::TargetReturnServerVersion);
    t.Target("TargetAccountBaned", &P::TargetAccountBaned);
    t.Target("TargetHostGame", &P::TargetHostGame);
    t.Target("TargetSetUserDbId", &P::TargetSetUserDbId);
    t.Target("TargetJoinGame", &P::TargetJoinGame);
    t.Target("TargetJoinGameLikeObserver", &P::TargetJoinGameLikeObserver);
    t.Target("TargetUpdateRanking", &P::TargetUpdateRanking);
    t.Target("TargetUpdateRank", &P::TargetUpdateRank);
    t.Target("TargetSetNewServerId", &P::TargetSetNewServerId);
    t.Target("TargetSearchGame", &P::TargetSearchGame);
    t.Target("TargetUpdateCurrentMatchToWatch", &P::TargetUpdateCurrentMatchToWatch);
    t.Target("TargetUpdateCurrentPveMatchesList", &P::TargetUpdateCurrentPveMatchesList);
    t.Target("TargetStartGameGuildWarPlayer", &P::TargetStartGameGuildWarPlayer);
    t.Target("TargetBeginGame", &P::TargetBeginGame);
    t.Target("TargetStartGuildWarGame", &P::TargetStartGuildWarGame);
    t.Target("TargetBeginGameLikeObserver", &P::TargetBeginGameLikeObserver);
    t.Target("TargetSetCurrentGuild", &P::TargetSetCurrentGuild);
    t.Target("TargetGuildSetupComplete", &P::TargetGuildSetupComplete);
    t.Target("TargetFinishGame", &P::TargetFinishGame);
    t.Target("TargetFinishPveGame", &P::TargetFinishPveGame);
    t.Target("TargetFinishPveEndlessGame", &P::TargetFinishPveEndlessGame);
    t.Target("TargetFinishPveRushGame", &P::TargetFinishPveRushGame);
    t.Target("TargetFinishGuildWar", &P::TargetFinishGuildWar);
    t.Target("TargetDrawGame", &P::TargetDrawGame);
    t.Target("TargetUpdateEnemiesCount", &P::TargetUpdateEnemiesCount);
    t.Target("TargetUpdateWaveCount", &P::TargetUpdateWaveCount);
}
