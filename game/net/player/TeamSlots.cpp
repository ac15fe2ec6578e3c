// Lobby slots and readiness, with the player index's hook.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/LobbyScreen.h"
#include "game/net/server/MatchMaker.h"

namespace {

constexpr float kSlotShownAfter = 0.5f;
constexpr float kSlotPlacedEvery = 2.f;
// Valid slots are 0 to 3.
constexpr std::uint16_t kSlots = 4;

}  // namespace

// --- the server's side ---

std::shared_ptr<Match> PlayerController::SlotCommandMatch(std::string_view command) const {
    MatchMaker* registry = MatchMaker::instance.get();
    // Membership is looked up in the registry, not read from currentMatch. A null result, whether
    // from a missing registry or a player in no match, makes the calling commands stop.
    std::shared_ptr<Match> match = registry ? registry->MatchOfMember(*this) : nullptr;
    if (!match) engine::Log::Warning("PlayerController." + std::string(command) + ": the player is in no match");
    return match;
}

// Picks the lowest free slot: with 0 and 1 in use it gives 2. Without a match the first pass
// returns 0, and a full match also gives 0, so the result alone does not prove that the slot is
// free.
std::uint16_t PlayerController::GetAvailableSlot() const {
    const std::shared_ptr<Match>& match = currentMatch.Get();
    for (std::uint16_t slot = 0; slot < kSlots; ++slot)
        if (!match || !match->SlotInUseIndex.Contains(slot)) return slot;
    return 0;
}

engine::Routine PlayerController::SelectTeamByDelay(std::uint16_t teamSlot, float delay) {
    // Entered before the wait, so that a player choosing during the delay already finds the slot
    // taken.
    currentMatch->SlotInUseIndex.Add(teamSlot);
    PlayerSlot = teamSlot;
    co_await engine::WaitForSeconds(delay);
    RpcSelectTeamSlot(teamSlot);
}

// Unlike SelectTeamByDelay this leaves SlotInUseIndex alone: a spectator gets a slot number but
// does not take the slot from a player.
engine::Routine PlayerController::SelectTeamByDelayObserver(std::uint16_t teamSlot, float delay) {
    PlayerSlot = teamSlot;
    co_await engine::WaitForSeconds(delay);
    RpcSelectTeamSlotObserver(teamSlot);
}

void PlayerController::InitialTeam() {
    if (!SlotCommandMatch("CmdSetInitialTeam")) return;
    StartCoroutine(SelectTeamByDelay(GetAvailableSlot(), kSlotShownAfter));
}

void PlayerController::InitialTeamObserver() {
    if (!SlotCommandMatch("CmdSetObserverOnMatch")) return;
    StartCoroutine(SelectTeamByDelayObserver(GetAvailableSlot(), kSlotShownAfter));
}

void PlayerController::CmdSetInitialTeam() {
    if (SendCommand(&PlayerController::CmdSetInitialTeam)) return;
    InitialTeam();
}

void PlayerController::CmdSetObserverOnMatch() {
    if (SendCommand(&PlayerController::CmdSetObserverOnMatch)) return;
    InitialTeamObserver();
}

void PlayerController::CmdSelectTeam(std::uint16_t teamSlot) {
    if (SendCommand(&PlayerController::CmdSelectTeam, teamSlot)) return;
    SelectTeam(teamSlot);
}

void PlayerController::SelectTeam(std::uint16_t teamSlot) {
    // The number can come straight from a client's command, so it is checked before the match's
    // list is touched. It is unsigned, so the upper bound is enough.
    if (teamSlot >= kSlots) {
        engine::Log::Warning("PlayerController.SelectTeam: there is no slot " + std::to_string(teamSlot));
        return;
    }
    std::shared_ptr<Match> match = SlotCommandMatch("SelectTeam");
    // Choosing the slot one already holds ends here too, because that slot is in the list.
    if (!match || match->SlotInUseIndex.Contains(teamSlot)) return;
    // PlayerSlot still holds the old slot here, so it must be released before the assignment
    // below. Moving from 1 to 3 removes 1, adds 3 and then stores 3.
    match->SlotInUseIndex.Remove(PlayerSlot.Get());
    match->SlotInUseIndex.Add(teamSlot);
    PlayerSlot = teamSlot;
    RpcSelectTeamSlot(teamSlot);
    // Only a host has cards to place; one repeating placement is enough however often the slot
    // changes.
    if (!IsDedicatedServer() && !IsInvoking("SelectTeamSlot"))
        InvokeRepeating("SelectTeamSlot", kSlotPlacedEvery, kSlotPlacedEvery, [this] { SelectTeamSlot(); });
}

// Sends the present slot again without changing any state.
void PlayerController::CheckTeamPosition() { RpcSelectTeamSlot(PlayerSlot); }

void PlayerController::CmdReadyToPlay() {
    if (SendCommand(&PlayerController::CmdReadyToPlay)) return;
    if (!SlotCommandMatch("CmdReadyToPlay")) return;
    // Set before the registry checks the match's readiness, so that this player's own flag is
    // already in place.
    ReadyToStar = true;
    RpcReadyToPlay();
    // The registry needs no null test here: SlotCommandMatch returns a match only when there is
    // one.
    MatchMaker::instance->CheckReadyPlayerToStartMach(matchID);
}

void PlayerController::NotReady() {
    ReadyToStar = false;
    RpcNotReadyToPlay();
}

// --- every client ---

LobbyCard* PlayerController::Card() const {
    // Null when the player has no card object, or when that object carries no LobbyCard; callers
    // then skip the update.
    engine::GameObject* card = playerLobbyUI.get();
    return card ? card->GetComponent<LobbyCard>() : nullptr;
}

// Checks everything it needs before moving anything, so a failure leaves the card where it was.
// The error names the first thing missing, in the order lobby, card, button.
bool PlayerController::PlaceCard(std::uint16_t slot, std::string_view call) {
    engine::GameObject* card = playerLobbyUI.get();
    LobbyScreen* lobby = LobbyScreen::Instance();
    engine::GameObject* button = lobby ? lobby->SlotLobbyButton(slot) : nullptr;
    if (!card || !button) {
        engine::Log::Error("PlayerController." + std::string(call) + ": no " +
                           (!lobby ? "lobby screen" : !card ? "lobby card" : "slot button " + std::to_string(slot)) +
                           " to place the card on");
        return false;
    }
    card->SetParent(button);
    card->transform().SetPosition(button->transform().Position());
    card->SetAsLastSibling();
    // The loading canvas closes only once the card is in place; a failed placement leaves it as it
    // was.
    lobby->ActiveLoadingCanvas(false);
    return true;
}

void PlayerController::RpcSelectTeamSlot(std::uint16_t teamSlot) {
    if (SendClientRpc(&PlayerController::RpcSelectTeamSlot, teamSlot)) return;
    PlaceCard(teamSlot, "RpcSelectTeamSlot");
    const std::shared_ptr<Match>& match = currentMatch.Get();
    // The call reaches every client's copy of this player, but only the owner's copy may answer
    // with the command. Public online matches become ready by themselves; in others ReadyToPlay
    // has to be called. A failed card placement does not prevent this.
    if (IsLocalPlayer() && match && match->OnlineMatch && match->publicMatch) CmdReadyToPlay();
}

void PlayerController::RpcSelectTeamSlotObserver(std::uint16_t teamSlot) {
    if (SendClientRpc(&PlayerController::RpcSelectTeamSlotObserver, teamSlot)) return;
    if (LobbyScreen* lobby = LobbyScreen::Instance()) lobby->ActiveLoadingCanvas(false);
    else engine::Log::Error("PlayerController.RpcSelectTeamSlotObserver: no lobby screen");
    // A spectator has no card to place and reports ready whatever kind of match it is.
    if (IsLocalPlayer()) CmdReadyToPlay();
}

void PlayerController::SelectTeamSlot() { PlaceCard(PlayerSlot, "SelectTeamSlot"); }

void PlayerController::ReadyToPlay() { CmdReadyToPlay(); }

void PlayerController::RpcReadyToPlay() {
    if (SendClientRpc(&PlayerController::RpcReadyToPlay)) return;
    if (LobbyCard* card = Card()) card->SetButtonReady(true);
}

void PlayerController::RpcNotReadyToPlay() {
    if (SendClientRpc(&PlayerController::RpcNotReadyToPlay)) return;
    if (LobbyCard* card = Card()) card->SetButtonReady(false);
}

// The old and new index are left unnamed because UpdateUi takes no values and only has to be told
// to refresh.
void PlayerController::ChangePlayerIndexUi(std::uint16_t, std::uint16_t) {
    if (LobbyCard* card = Card()) card->UpdateUi();
}
