// The connect-time opening and account check, and the player object coming and going.

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkConnection.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/data/records/DataStore.h"
#include "game/net/PlayerController.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/MaskedId.h"
#include "game/net/screens/LobbyScreen.h"
#include "game/net/server/ServerServices.h"

namespace {

// Honor points taken for leaving an online match early.
constexpr std::uint16_t kLeavePenalty = 15;
// The legacy id of a banned account.
constexpr std::int32_t kBannedOldId = -100;

// A store answer the check cannot go on without: an error ends the check where it is, with
// nothing more answered.
template <class T>
bool Failed(const engine::docdb::Result<T>& r, const char* operation) {
    // Only an error of the store counts as a failure. A successful answer that holds false or zero
    // passes, and the caller looks at the value itself.
    if (r) return false;
    engine::Log::Error(std::string("PlayerController.CmdCheckUser: ") + operation + " failed: " + r.Err().ToString());
    return true;
}

}  // namespace

void PlayerController::Start() { GameNetworkManager = ::GameNetworkManager::Find(); }

// A group given before the object was spawned (a bot put straight into its match) stays.
void PlayerController::OnStartServer() {
    if (!networkMatchChecker) networkMatchChecker = gameObject().GetComponent<engine::NetworkMatch>();
    if (engine::NetworkMatch* group = networkMatchChecker.get(); group && group->MatchId().IsEmpty()) SetMatchGroup("");
}

// --- the opening, on the connecting client ---

void PlayerController::OnStartClient() {
    // Another player's object only gets its card in the lobby here; the opening below is sent from
    // the object this client owns.
    if (!IsLocalPlayer()) {
        ClientPlayerController = this;
        if (LobbyScreen* lobby = LobbyScreen::Instance()) playerLobbyUI = lobby->SpawnPlayerUiPrefab(*this);
        return;
    }
    const std::shared_ptr<::DataUser> user = DataStore::DataUser;
    // Without records the object is still set as the local player, but no leader, version request
    // or account check goes out.
    if (!user) {
        localPlayerController = this;
        engine::Log::Warning("PlayerController: no player records are loaded; the account is not announced.");
        return;
    }
    const std::vector<HeroUnlocked*> party = user->GetHeroOnParty();
    // An empty party is announced as leader 0, the same number a hero of index 0 would give.
    const int leader = party.empty() ? 0 : party.front()->Index;
    // Must go out ahead of CheckUser: the server's check looks the account up by
    // PlayerOnServerIndex, which this command fills. In the other order it would use whatever
    // stood there before.
    CmdSetHeroPartyLeader(static_cast<std::uint16_t>(leader), user->NickName, user->PlayerOnServerIndex,
                          user->ServerDbId);
    localPlayerController = this;
    CmdGetServerVersion();
    CheckUser();
}

void PlayerController::CheckUser() {
    const std::shared_ptr<::DataUser> user = DataStore::DataUser;
    if (!user) return;
    const std::shared_ptr<::AutomaticHeroConfigData> settings = DataStore::AutomaticHeroConfigData;
    // Without loaded settings 0 is sent, which the server takes as no win to record.
    const std::int16_t lastGuildWin = settings ? settings->LasGuildWin : 0;
    CmdCheckUser(user->NickName, user->PlayerOnServerIndex, user->ServerDbId, user->LeaveOnlineMatch, lastGuildWin);
    // Cleared and saved as soon as it is sent, without waiting for an answer, so that one early
    // leave is charged once and not at every later connection.
    user->LeaveOnlineMatch = false;
    DataStore::Save();
    // A win left in the settings file would be reported again at the next connection.
    if (settings && settings->LasGuildWin != 0) {
        settings->LasGuildWin = 0;
        DataStore::SaveHeroAutomaticData();
    }
}

// --- the server's side of the opening ---

void PlayerController::CmdSetHeroPartyLeader(std::uint16_t heroPartyLeaderIndex, const engine::String& playerName,
                                             std::int16_t playerOnServerIdIndex, const engine::String& dbId) {
    // SendCommand answers true when the call has gone out to the server, and then nothing more
    // runs here. What follows is the server's side; the other commands and, with SendTarget, the
    // answers to the owning client have the same shape.
    if (SendCommand(&PlayerController::CmdSetHeroPartyLeader, heroPartyLeaderIndex, playerName, playerOnServerIdIndex,
                    dbId))
        return;
    TeamLeaderIndex = heroPartyLeaderIndex;
    PlayerNickName = playerName;
    // The text account id is what is kept; the numeric playerOnServerIdIndex is not stored.
    PlayerOnServerIndex = dbId;
}

void PlayerController::CmdGetServerVersion() {
    if (SendCommand(&PlayerController::CmdGetServerVersion)) return;
    TargetReturnServerVersion(engine::String(engine::Application::Version()));
}

void PlayerController::TargetReturnServerVersion(const engine::String& serverVersion) {
    if (SendTarget(&PlayerController::TargetReturnServerVersion, serverVersion)) return;
    // Called for equal versions too, with false, so the lobby is told the outcome either way.
    if (LobbyScreen* lobby = LobbyScreen::Instance())
        lobby->ActiveNotSameVersionCanvas(engine::Application::Version() != serverVersion.str());
}

// The account check acts on the account the connection announced (the opening sets it just
// before), and from a first login on, on the account it was given.
void PlayerController::CmdCheckUser(const engine::String& userName, std::int16_t oldId, const engine::String& dbId,
                                    bool leaveOnlineMatch, std::int16_t lastGuildWin) {
    if (SendCommand(&PlayerController::CmdCheckUser, userName, oldId, dbId, leaveOnlineMatch, lastGuildWin)) return;
    ManageUserDataOnBd* store = ManageUserDataOnBd::Instance;
    // On a host that is not a dedicated server, or with no store, the whole account part is
    // skipped, yet a reported guild win is still handled at the end.
    if (IsDedicatedServer() && store) {
        // The lookup uses the id kept on this object; the dbId argument takes no part in it.
        const std::string id = PlayerOnServerIndex.Get().str();
        auto exists = store->ExistPlayer(id);
        if (Failed(exists, "ExistPlayer")) return;
        if (*exists) {
            auto honor = store->GetHonorPointById(id);
            if (Failed(honor, "GetHonorPointById")) return;
            PlayerElo = *honor;
            auto best = store->GetMaxHonorPointById(id);
            if (Failed(best, "GetMaxHonorPointById")) return;
            PlayerMaxElo = *best;
            auto legacy = store->GetOldIdByServerId(id);
            if (Failed(legacy, "GetOldIdByServerId")) return;
            // Assigned in both directions, so an account whose legacy id is no longer the banned
            // one loses the flag. A ban does not end the check: the leave penalty and the guild
            // win below still run.
            AccountBanned = *legacy == kBannedOldId;
            if (AccountBanned) TargetAccountBaned();
            if (leaveOnlineMatch) {
                const std::uint16_t elo = PlayerElo;
                // Stops at zero because the rating is unsigned: 40 becomes 25 and 15 becomes 0,
                // while 10 - 15 cast to 16 bits would turn into 65531.
                PlayerElo = static_cast<std::uint16_t>(elo <= kLeavePenalty ? 0 : elo - kLeavePenalty);
                if (Failed(store->UpdateHonorPointsById(id, PlayerElo), "UpdateHonorPointsById")) return;
            }
        } else {
            // An id of -1 goes straight to a new account. With another id the store is first asked
            // for an account of that name and legacy id, and a new one is made only when there is
            // none.
            bool create = oldId == -1;
            if (!create) {
                auto legacyAccount = store->ExistPlayerWhitOldId(userName, oldId);
                if (Failed(legacyAccount, "ExistPlayerWhitOldId")) return;
                create = !*legacyAccount;
            }
            std::string accountId;
            if (create) {
                auto added = store->AddNewUser(userName, oldId);
                if (Failed(added, "AddNewUser")) return;
                accountId = added->Id.ToHex();
                // The client stores this id in its records, so its next connection announces it
                // and takes the branch for existing accounts.
                TargetSetUserDbId(engine::String(accountId));
                PlayerElo = static_cast<std::uint16_t>(added->HonorPoints);
            } else {
                auto found = store->GetUserIdByOldIdAndName(userName, oldId);
                if (Failed(found, "GetUserIdByOldIdAndName")) return;
                accountId = found->ToHex();
                TargetSetUserDbId(engine::String(accountId));
                auto honor = store->GetHonorPointById(accountId);
                if (Failed(honor, "GetHonorPointById")) return;
                PlayerElo = *honor;
            }
            // The rest of this connection (rating saves, guild claims) is this account's.
            PlayerOnServerIndex = engine::String(accountId);
        }
    }
    // Reached after either branch, but not after a failed store call, which has returned by then.
    // It needs PlayerOnServerIndex to be final, since the win is booked on that account.
    if (lastGuildWin != 0) RecordGuildWin(lastGuildWin);
}

// A device reports its own perfect wins, so one counts only against an attack this account
// ordered on that guild and has not reported yet.
void PlayerController::RecordGuildWin(std::int16_t guildId) {
    GuildStore* guilds = GuildStore::Instance();
    if (!guilds) return;
    const engine::String& account = PlayerOnServerIndex.Get();
    // Two outcomes stop the win here: an error of the store, and a successful answer of false when
    // no unreported attack is found. UpdateGuildCombatCountLost must stay behind both checks, or a
    // win reported twice would count twice.
    auto attack = guilds->UseGuildAttack(guildId, account);
    if (!attack)
        return engine::Log::Error("PlayerController.CmdCheckUser: UseGuildAttack failed: " + attack.Err().ToString());
    if (!*attack)
        return engine::Log::Warning("PlayerController.CmdCheckUser: a win against guild " + std::to_string(guildId) +
                                    " with no attack ordered on it is ignored");
    if (auto r = guilds->UpdateGuildCombatCountLost(guildId, account); !r)
        engine::Log::Error("PlayerController.CmdCheckUser: UpdateGuildCombatCountLost failed: " + r.Err().ToString());
}

// Asks the store anew instead of reading AccountBanned, so it works for an id other than this
// player's. False also stands for no server, no store or a failed lookup, so it does not prove
// that the account is free of a ban.
bool PlayerController::CheckBanAccount(const std::string& dbId) {
    if (NoServer("CheckBanAccount")) return false;
    ManageUserDataOnBd* store = ManageUserDataOnBd::Instance;
    if (!store) return false;
    auto legacy = store->GetOldIdByServerId(dbId);
    return legacy && *legacy == kBannedOldId;
}

// --- the answers, on the owning client ---

void PlayerController::TargetAccountBaned() {
    if (SendTarget(&PlayerController::TargetAccountBaned)) return;
    if (LobbyScreen* lobby = LobbyScreen::Instance()) lobby->ActiveAccountBannedCanvas();
}

void PlayerController::TargetSetUserDbId(const engine::String& userDbId) {
    if (SendTarget(&PlayerController::TargetSetUserDbId, userDbId)) return;
    // The log gets the masked form of the id; the full one goes only into the saved records.
    engine::Log::Info("Account id from the server: " + MaskedId(userDbId.str()));
    if (const std::shared_ptr<::DataUser> user = DataStore::DataUser) {
        user->ServerDbId = userDbId;
        DataStore::Save();
    }
}

// --- leaving ---

void PlayerController::OnStopClient() {
    // An observer's object going away runs none of this clean-up, the closing of the connection
    // included.
    if (!Observer) ClientDisconnect();
}

// Can run twice for one object, by RpcDisconnectGame and again by OnStopClient. The card pointer
// is reset after the destroy so that the second run finds nothing to remove. Only the owner closes
// its connection; on other clients just the card goes.
void PlayerController::ClientDisconnect() {
    ReadyToStar = false;
    if (engine::GameObject* card = playerLobbyUI.get()) engine::Destroy(card);
    playerLobbyUI.reset();
    if (IsLocalPlayer())
        if (engine::NetworkConnection* connection = ConnectionToServer()) connection->Disconnect();
}

void PlayerController::RpcDisconnectGame() {
    if (SendClientRpc(&PlayerController::RpcDisconnectGame)) return;
    ClientDisconnect();
}

void PlayerController::OnStopServer() {
    if (Observer) return;
    MatchRegistry* registry = MatchRegistry::Instance();
    // The team is taken out of the referee's living ones before ServerDisconnect reports the leave
    // to the registry and changes the match group.
    if (::GameManager* referee = GameManager.get(); referee && registry) registry->RemoveFromAliveTeam(*referee, PlayerIndex);
    ServerDisconnect();
}

void PlayerController::ServerDisconnect() {
    // Also while its server stops, when no server counts as running any more.
    if (!IsServer()) {
        engine::Log::Warning("PlayerController.ServerDisconnect called where no server runs.");
        return;
    }
    // The registry is told before the group changes, with the matchID the player still carries. On
    // a dedicated server the clients are then sent ClientDisconnect, which makes the owner close
    // its connection.
    if (MatchRegistry* registry = MatchRegistry::Instance()) registry->PlayerDisconnected(*this, matchID);
    SetMatchGroup("");
    if (IsDedicatedServer()) RpcDisconnectGame();
}
