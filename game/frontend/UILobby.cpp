/*
 * Turns button presses into requests on the local player object, and the answers into screen
 * changes. A host or join press locks the listed controls and sends; the matching Success call
 * later opens the match lobby through EnterMatchLobby or unlocks through Refused. Searching is a
 * routine that repeats its request until an answer or a cancel clears the searching flag. Update
 * counts how long the own card has been connecting and leaves the match when that takes too long.
 * Energy is checked before searches and paid private hosting, and taken by HostPrivate and the
 * begin methods.
 */
#include "game/frontend/UILobby.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/tables/Mission.h"
#include "game/frontend/Countdowns.h"
#include "game/frontend/LobbyCards.h"
#include "game/frontend/MatchLists.h"
#include "game/frontend/SmallWidgets.h"
#include "game/frontend/Wealth.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/SlotLobbyButton.h"
#include "game/net/server/MatchMaker.h"

namespace {

// Null while there is no local player object, so each caller tests the result before sending.
PlayerController* Local() { return PlayerController::localPlayerController.get(); }

void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}

std::string Upper(std::string code) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

// Alpha and both flags change together: a group that is only made transparent could still catch
// the clicks meant for what lies under it.
void RaiseBlocker(engine::ui::CanvasGroup* group, bool raised) {
    if (!group) return;
    group->SetAlpha(raised ? 1.f : 0.f);
    group->Interactable = raised;
    group->BlocksRaycasts = raised;
}

constexpr int kBossRushEnergy = 5;
constexpr int kGuildWarEnergy = 3;

}  // namespace

void UILobby::Awake() {
    instance = engine::Ptr<UILobby>(this);
    Install(*this);
}

void UILobby::OnDestroy() {
    // Cleared only while it still points here, so a lobby that has already taken over is not wiped
    // by the old one going away.
    if (instance.get() == this) instance.reset();
    Uninstall(*this);
}

// --- locking, energy and layouts ---

void UILobby::Lock(bool locked) {
    for (const auto& s : lobbySelectables)
        if (auto* c = s.get()) c->SetInteractable(!locked);
}

// LAN play and a missing user record always pass. The limit itself fails: with atMost 2, an energy
// of 2 opens the panel and 3 goes through.
bool UILobby::EnoughEnergy(int atMost, engine::GameObject* panel) const {
    if (LanLobby || !DataStore::DataUser || DataStore::DataUser->Energy > atMost) return true;
    if (panel) panel->SetActive(true);
    return false;
}

void UILobby::ShowDontEnoughMeatPanel() {
    if (auto* panel = DontEnoughMeatPanel.get()) panel->SetActive(true);
}

// The slot is used as an index unchecked, so callers must keep to 0 to 3.
void UILobby::ShowSlot(int slot, bool shown, bool enabled) {
    ::SlotLobbyButton* b = SlotLobbyButtons[static_cast<std::size_t>(slot)].get();
    if (!b) return;
    b->gameObject().SetActive(shown);
    if (auto* button = b->gameObject().GetComponent<engine::ui::Button>()) button->SetInteractable(enabled);
}

// One against one shows slots 0 and 1, two against two and free for all show all four. Only two
// against two makes them clickable, and only free for all hides the team labels.
void UILobby::SetLayout(Layout layout) {
    const bool four = layout != Layout::OneVsOne;
    const bool enabled = layout == Layout::TwoVsTwo;
    for (int i = 0; i < 4; ++i) ShowSlot(i, i < 2 || four, enabled);
    for (const auto& label : TeamTexts) Show(label, layout != Layout::FreeForAll);
}

// Changes nothing but the visibility of slots 2 and 3; the labels and the clickable state stay as
// they were.
void UILobby::SetHostLayout(int gameType) {
    for (int i = 2; i < 4; ++i)
        if (auto* b = SlotLobbyButtons[static_cast<std::size_t>(i)].get()) b->gameObject().SetActive(gameType == 1);
}

// --- hosting and joining ---

void UILobby::HostPublic(int gameType) {
    // Locked before sending, so a second press cannot send another request while the answer is
    // pending. Refused or DisconnectGame unlocks again.
    Lock(true);
    if (PlayerController* p = Local()) p->HostGame(true, static_cast<std::int16_t>(gameType));
}

void UILobby::HostPrivate(int gameType) {
    if (!EnoughEnergy(0, DontEnoughMeatPanelPrivate.get())) return;
    SetHostLayout(gameType);
    Lock(true);
    // LAN hosting costs nothing and so has nothing to refund. The header's UseEnergy also saves
    // and redraws; without a header the record is changed and saved directly, the comma keeping
    // both calls in the one branch.
    if (!LanLobby) {
        // The point is spent before the answer; a refused host gives it back.
        if (auto* header = ShowEconomyStats::ShowEconomyStatsInstance()) header->UseEnergy();
        else if (DataStore::DataUser) DataStore::DataUser->UseEnergyPoint(), DataStore::Save();
        // HostSuccess reads this to tell a paid host from a public or free one, whose refusal must
        // not give a point.
        refundPrivateHost_ = true;
    }
    if (PlayerController* p = Local()) p->HostGame(false, static_cast<std::int16_t>(gameType));
}

// Neither checks nor takes energy and leaves the refund flag alone, so a refusal returns nothing.
void UILobby::HostPrivateFreeCost(int gameType) {
    SetHostLayout(gameType);
    Lock(true);
    if (PlayerController* p = Local()) p->HostGame(false, static_cast<std::int16_t>(gameType));
}

void UILobby::Join() {
    Lock(true);
    // Typed codes go out in capitals, so ab12 is sent as AB12. Without an input field the code is
    // empty.
    const std::string code = Upper(joinMatchInput ? joinMatchInput->GetText() : "");
    if (PlayerController* p = Local()) p->JoinGame(engine::String(code));
}

void UILobby::JoinLikeObserver() {
    JoinLikeObserverByMatchId(Upper(joinMatchInput ? joinMatchInput->GetText() : ""));
}

void UILobby::JoinGamePrivateOnlinePvE() {
    JoinGamePrivateOnlinePveByIdMatch(Upper(joinMatchInput ? joinMatchInput->GetText() : ""));
}

// The id is sent exactly as given; only the methods that read the input field change it to
// capitals.
void UILobby::JoinLikeObserverByMatchId(const std::string& matchId) {
    Lock(true);
    if (PlayerController* p = Local()) p->JoinGameLikeObserver(engine::String(matchId));
}

void UILobby::JoinGamePrivateOnlinePveByIdMatch(const std::string& matchId) {
    Lock(true);
    if (PlayerController* p = Local()) p->JoinGamePveOnline(engine::String(matchId));
}

// --- searching ---

void UILobby::SearchGame(int gameType) {
    if (!EnoughEnergy(0, DontEnoughMeatPanel.get())) return;
    // Type 1 is two against two, 2 is free for all, and any other value falls to one against one.
    SetLayout(gameType == 1 ? Layout::TwoVsTwo : gameType == 2 ? Layout::FreeForAll : Layout::OneVsOne);
    StartSearch(static_cast<std::int16_t>(gameType), false);
}

void UILobby::SearchGameOnline(int gameType) {
    // At least 3 energy is needed here, against 1 in SearchGame. Nothing is taken yet; the begin
    // methods charge.
    if (!EnoughEnergy(2, DontEnoughMeatPanel.get())) return;
    if (gameType != MatchGameType::Mission) {
        SetHostLayout(gameType);
        for (int i = 0; i < 2; ++i)
            if (auto* b = SlotLobbyButtons[static_cast<std::size_t>(i)].get())
                if (auto* button = b->gameObject().GetComponent<engine::ui::Button>())
                    button->SetInteractable(gameType != 0);
    }
    StartSearch(static_cast<std::int16_t>(gameType), true);
}

void UILobby::StartSearch(std::int16_t gameType, bool mission) {
    // The previous loop is stopped first, otherwise two loops would send requests side by side.
    StopCoroutine(search_);
    search_ = StartCoroutine(SearchLoop(gameType, mission));
}

// The first request goes out after 2.5 seconds and later ones 3 seconds apart. The account is read
// once at the start, while league and team level are read anew for each request.
engine::Routine UILobby::SearchLoop(std::int16_t gameType, bool mission) {
    Show(searchCanvas, true);
    searching = true;
    const engine::String account = DataStore::DataUser ? DataStore::DataUser->ServerDbId : engine::String("");
    float countdown = kFirstSearch;
    for (;;) {
        co_await engine::NextFrame{};
        // Tested right after the wait, so a cancel takes effect on the next frame, before another
        // request can go out.
        if (!searching) break;
        if (countdown > 0.f) {
            countdown -= engine::Time::DeltaTime();
            if (countdown > 0.f) continue;
        }
        // Reset before the player test, so a missing player is tried again after 3 seconds and not
        // on every frame.
        countdown = kSearchPeriod;
        PlayerController* p = Local();
        if (!p) continue;
        // A mission search announces the league of the current honor, the other searches that of
        // the best honor.
        if (mission) p->SearchGame(MatchGameType::Mission, GetPlayerLeague(), TeamMaxLevelPLayerLevel(), account);
        else p->SearchGame(gameType, GetPlayerMaxLeague(), TeamMaxLevelPLayerLevel(), account);
    }
    Show(searchCanvas, false);
}

// Only clears the flag; the loop notices it on its next frame, ends and hides the search canvas.
void UILobby::CancelSearchGame() { searching = false; }

// --- beginning ---

const Mission* UILobby::OwnMatchMission() const {
    PlayerController* p = Local();
    MatchMaker* registry = MatchMaker::instance.get();
    if (!p || !registry) return nullptr;
    // The first entry with the player's match id settles the result, even when its mission is
    // unknown. Null makes the begin methods charge their ordinary cost.
    for (int i = 0; i < registry->Matches.Count(); ++i) {
        const std::shared_ptr<Match>& m = registry->Matches[i];
        if (!m || m->matchID != p->matchID.Get()) continue;
        if (const Mission* mission = registry->Levels().GetMissionById(m->MatchMissionId)) return mission;
        engine::Log::Warning("UILobby: mission " + std::to_string(m->MatchMissionId) + " of match " +
                             m->matchID.str() + " is not in the mission table; the begin costs one point");
        return nullptr;
    }
    return nullptr;
}

// Saves at once but does not redraw the header; a caller that wants the new amount shown must do
// that itself.
void UILobby::Spend(int energy) {
    if (!DataStore::DataUser) return;
    DataStore::DataUser->AddEnergyPoints(-energy);
    DataStore::Save();
}

void UILobby::BeginGame() {
    if (PlayerController* p = Local()) p->BeginGame();
    const Mission* mission = OwnMatchMission();
    // The order of the tests sets the price: a daily quest that is also a boss rush costs 1, not
    // 5, and starts no timer. A daily quest with mission id 0 falls through to the later cases.
    if (mission && mission->DailyQuest && mission->MissionId > 0) {
        Spend(1);
    } else if (mission && mission->BossRush) {
        if (auto* timer = ActiveBossRushTimer.get()) timer->StartTimer();
        Spend(kBossRushEnergy);
    } else if (mission && mission->EndlessMission) {
        Spend(1);
    } else if (auto* header = ShowEconomyStats::ShowEconomyStatsInstance()) {
        // Reached by ordinary missions and by a match whose mission was not found.
        header->UseEnergy();
    } else if (DataStore::DataUser) {
        DataStore::DataUser->UseEnergyPoint();
        DataStore::Save();
    }
}

void UILobby::BeginGameOnline() {
    if (PlayerController* p = Local()) p->BeginGame();
    const Mission* mission = OwnMatchMission();
    const bool rush = mission && mission->BossRush;
    if (rush)
        if (auto* timer = ActiveBossRushTimer.get()) timer->StartTimer();
    // A boss rush costs 5 and everything else 1, an unknown mission included.
    Spend(rush ? kBossRushEnergy : 1);
    if (EconomyHeader* header = EconomyHeader::Instance()) header->UpdateEconomy();
}

void UILobby::BeginGameGuildWar() {
    if (PlayerController* p = Local()) p->BeginGameGuildWar();
    Spend(kGuildWarEnergy);
}

void UILobby::DisconnectGame() {
    if (auto* card = localPlayerLobbyUI.get()) engine::Destroy(card);
    localPlayerLobbyUI.reset();
    // A negative value stops the count in Update; left running, it would later raise the
    // cannot-connect notice for a match already left.
    connectingFor_ = -1.f;
    if (PlayerController* p = Local()) p->DisconnectGame();
    Show(lobbyCanvas, false);
    Lock(false);
    Show(beginGameButton, false);
}

// --- answers ---

void UILobby::EnterMatchLobby(const engine::String& matchId, bool withOwnCard) {
    Show(lobbyCanvas, true);
    // A card from an earlier entry is removed first, so entering again never leaves two own cards.
    if (auto* card = localPlayerLobbyUI.get()) engine::Destroy(card);
    localPlayerLobbyUI.reset();
    if (auto* t = matchIDText.get()) t->SetText(matchId.str());
    PlayerController* p = Local();
    if (withOwnCard && p) {
        localPlayerLobbyUI = engine::Ptr<engine::GameObject>(SpawnPlayerUiPrefab(*p));
        // The player object gets the same card, which stays empty when the parent or the card
        // maker is not set.
        p->playerLobbyUI = localPlayerLobbyUI;
        p->CmdSetInitialTeam();
    } else if (p) {
        p->CmdSetObserverOnMatch();
    }
    Show(ConnectingCanvas, true);
    // A spectator waits for the begin with the leave button; only a card that never reaches its
    // slot gives up.
    connectingFor_ = withOwnCard ? 0.f : -1.f;
}

void UILobby::ShowCantConnect() { Show(CantConnectPopUp, true); }

void UILobby::ActiveCannotConnectCanvas() {
    engine::GameObject* popup = CantConnectPopUp.get();
    if (!popup) return;
    // The lobby's interface is hidden while an arena is loaded and goes with the lobby scene.
    popup->SetParent(nullptr, false);
    engine::DontDestroyOnLoad(*popup);
    popup->SetActive(true);
    // The detached popup no longer goes with the lobby scene, so its close button must destroy it.
    // The listener holds an engine pointer and does nothing if the popup is already gone.
    if (engine::GameObject* close = popup->FindChild("Panel/CloseButton"))
        if (auto* button = close->GetComponent<engine::ui::Button>())
            button->onClick.AddListener([ref = engine::Ptr<engine::GameObject>(popup)] {
                if (engine::GameObject* p = ref.get()) engine::Destroy(p);
            });
}

// A refused host only unlocks the controls; refused joins and spectating also raise the notice.
void UILobby::Refused(bool cantConnect) {
    Lock(false);
    if (cantConnect) ShowCantConnect();
}

void UILobby::HostSuccess(bool success, const engine::String& matchID) {
    // The point comes back only for a refused host that HostPrivate charged. The flag is then
    // cleared on success too, so it cannot cause a refund for a later request.
    if (refundPrivateHost_ && !success && DataStore::DataUser) {
        DataStore::DataUser->AddEnergyPoints(1);
        DataStore::Save();
        if (EconomyHeader* header = EconomyHeader::Instance()) header->UpdateEconomy();
    }
    refundPrivateHost_ = false;
    if (success) EnterMatchLobby(matchID, true);
    else Refused(false);
}

void UILobby::JoinSuccess(bool success, const engine::String& matchId) {
    if (success) {
        EnterMatchLobby(matchId, true);
        if (auto* list = PublicPveGamesToJoin::Instance.get()) list->HideSearchPanel(matchId.str());
        return;
    }
    Refused(true);
    // The refused match is taken off the list, so it is not offered again from there.
    if (auto* list = PublicPveGamesToJoin::Instance.get()) list->RemoveMatchOnList(matchId.str());
}

void UILobby::JoinSuccessLikeObserver(bool success, const engine::String& matchId) {
    if (success) return EnterMatchLobby(matchId, false);
    Refused(true);
    if (auto* list = ManageGamesToSpectate::Instance.get()) list->RemoveMatchOnList(matchId.str());
}

void UILobby::SearchGameSuccess(bool success, const engine::String& matchId) {
    Show(searchCanvas, false);
    // Cleared before the answer is handled, so the loop sends nothing more. From here a found
    // match is treated like a join, with the same notice on failure.
    searching = false;
    JoinSuccess(success, matchId);
}

// Hiding the canvas also ends the connecting count; showing it does not start one.
void UILobby::ActiveLoadingCanvas(bool active) {
    Show(ConnectingCanvas, active);
    if (!active) connectingFor_ = -1.f;
}

// Negative means no count is running. EnterMatchLobby starts it at 0 and each frame adds its time;
// at 30 the match is left, and DisconnectGame sets it back to -1, so this runs once per entry.
void UILobby::Update() {
    if (connectingFor_ < 0.f) return;
    connectingFor_ += engine::Time::DeltaTime();
    if (connectingFor_ < kConnectingLimit) return;
    engine::Log::Warning("UILobby: the own card reached no slot in 30 s; leaving the match lobby");
    Show(ConnectingCanvas, false);
    DisconnectGame();
    ShowCantConnect();
}

// --- panels ---

void UILobby::ActiveNotSameVersionCanvas(bool notSameVersion) {
    // Without the panel the blocker stays as it is, since raising it would stop clicks with
    // nothing on screen to say why.
    if (!NotSameVersionCanvas) return;
    NotSameVersionCanvas->SetActive(notSameVersion);
    RaiseBlocker(AvoidClicksInputs.get(), notSameVersion);
}

void UILobby::ActiveAccountBannedCanvas() {
    if (!BannedAccount) return;
    BannedAccount->SetActive(true);
    RaiseBlocker(AvoidClicksInputs.get(), true);
}

void UILobby::ActiveLoadingSceneCanvas(bool active) {
    if (auto* panel = LoadingScenePanel.get()) {
        panel->gameObject().SetActive(active);
        // An earlier fade may have left the panel transparent, so showing it restores full
        // opacity.
        if (active) panel->SetAlpha(1.f);
    }
}

void UILobby::ShowLoadingScenePanel() {
    ActiveLoadingSceneCanvas(true);
    if (auto* versus = VersusDisplay.get()) versus->Show();
}

void UILobby::FadeOutLoadingSceneCanvas() {
    // The fade needs a SmoothFade on the panel's own object; without one the panel stays as it is.
    if (auto* panel = LoadingScenePanel.get())
        if (auto* fade = panel->gameObject().GetComponent<SmoothFade>()) fade->FadeOut();
}

// --- cards and slots ---

engine::GameObject* UILobby::SpawnPlayerUiPrefab(PlayerController& playerController) {
    // Gives null when the parent or the card maker is not set, so callers must expect no card.
    engine::GameObject* parent = UIPlayerParent.get();
    if (!parent || !UIPlayerPrefab) return nullptr;
    engine::GameObject& card = UIPlayerPrefab(*parent);
    if (auto* ui = card.GetComponent<UIPlayer>()) ui->SetPlayer(playerController);
    card.SetAsLastSibling();
    return &card;
}

engine::GameObject* UILobby::SlotLobbyButton(int slot) {
    // Other classes call this, so the range is checked here. The class name below needs its
    // leading colons because this method hides it.
    if (slot < 0 || slot > 3) return nullptr;
    ::SlotLobbyButton* b = SlotLobbyButtons[static_cast<std::size_t>(slot)].get();
    return b ? &b->gameObject() : nullptr;
}

std::uint16_t UILobby::TeamMaxLevelPLayerLevel() { return TeamLevel(); }
std::uint16_t UILobby::GetPlayerLeague() {
    return DataStore::DataUser ? Leagues::Of(DataStore::DataUser->HonorPoints) : 0;
}
// Differs from the current league at the top: a best honor of 2500 gives 3, while a current honor
// of 2500 gives 4.
std::uint16_t UILobby::GetPlayerMaxLeague() {
    return DataStore::DataUser ? Leagues::MaxOf(DataStore::DataUser->MaxHonorPoint) : 0;
}
