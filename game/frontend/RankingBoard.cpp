/*
 * Fills the ranking screen and the player's own league cup. The online path asks the server for a
 * page through the local player controller, and ReFillRankingBoard later copies the rows from the
 * user record and draws them after a short delay. The local path cuts pages out of a full list
 * that is already loaded. Both paths share CurrentPage and the same row widgets, so whichever
 * fills last is what shows. `waited_` times an open request and is negative when none is being
 * waited for.
 */
#include "game/frontend/RankingBoard.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/frontend/LobbyCards.h"
#include "game/frontend/UILobby.h"
#include "game/frontend/Wealth.h"
#include "game/net/PlayerController.h"

std::array<std::string, 5> LeagueCups() { return {"league/0", "league/1", "league/2", "league/3", "league/4"}; }

// --- one row ---

std::uint16_t RankingBoardComponent::GetPlayerLeague(int honorPoint) { return ::Leagues::Of(honorPoint); }

// Expects a rank that counts from 1. It also switches the row on, which undoes HideRows for the
// rows that get a player.
void RankingBoardComponent::SetupButton(int rank, const std::string& playerName, int honorPoint) {
    if (auto* t = Rank.get()) t->SetText(std::to_string(rank));
    if (auto* t = Name.get()) SetPlainName(*t, playerName, 20);
    if (auto* t = HonorPoint.get()) t->SetText(std::to_string(honorPoint));
    gameObject().SetActive(true);
    // The league number is used directly as an index, so the cup list needs an entry for each
    // value ::Leagues::Of can return.
    if (auto* i = CupImage.get()) i->SpriteName = Leagues[GetPlayerLeague(honorPoint)];
    // Ranks 1 to 3 carry a medal.
    if (auto* m = Medal.get()) m->SetActive(rank < 4);
}

// --- the board ---

void RankingBoard::Awake() {
    Instance = engine::Ptr<RankingBoard>(this);
    Install(*this);
}

void RankingBoard::OnDestroy() {
    // Another board may have taken over Instance by now, so it is cleared only if it still points
    // here.
    if (Instance.get() == this) Instance.reset();
    Uninstall(*this);
}

// Draws whatever rows the user record already holds, without asking the server. With no rows, the
// button that leads to the ranking stays hidden.
void RankingBoard::Start() {
    CurrentPage = 0;
    UserDataOnPhone.clear();
    if (DataStore::DataUser)
        for (const ServerUser& u : DataStore::DataUser->ServerUsers) UserDataOnPhone.push_back(u);
    if (auto* b = RankButton.get()) b->gameObject().SetActive(!UserDataOnPhone.empty());
    if (!UserDataOnPhone.empty()) FillRankingBoardOnPhone();
}

void RankingBoard::Update() {
    if (waited_ < 0.f) return;
    waited_ += engine::Time::DeltaTime();
    if (waited_ < kLoadingLimit) return;
    engine::Log::Warning("RankingBoard: no ranking page came in 30 s");
    // Ends the wait, so the warning and the popup come once per request and not on each frame
    // after the limit.
    waited_ = -1.f;
    if (auto* p = LoadingPanel.get()) p->SetActive(false);
    if (auto* lobby = UiLobby.get(); lobby && lobby->CantConnectPopUp) lobby->CantConnectPopUp->SetActive(true);
}

// The board is hidden by its alpha and input flags, not switched off. A new page is requested on
// hiding as well as on showing.
void RankingBoard::ShowRankingBoard(bool active) {
    if (auto* g = RankingBoardCanvas.get()) {
        g->SetAlpha(active ? 1.f : 0.f);
        g->Interactable = active;
        g->BlocksRaycasts = active;
    }
    RefreshRankingBoard();
}

// Each request restarts the timeout. Without a local player nothing is sent, but the loading panel
// still shows until the time limit closes it.
void RankingBoard::RefreshRankingBoard() {
    if (PlayerController* p = PlayerController::localPlayerController.get()) p->UpdateRanking(CurrentPage);
    if (auto* l = LoadingPanel.get()) l->SetActive(true);
    waited_ = 0.f;
}

void RankingBoard::NextOnline() {
    // The page must change before the refresh, which sends CurrentPage to the server.
    ++CurrentPage;
    RefreshRankingBoard();
}

void RankingBoard::BackOnline() {
    CurrentPage = std::max(0, CurrentPage - 1);
    RefreshRankingBoard();
}

void RankingBoard::ReFillRankingBoard() {
    UserDataOnPhone.clear();
    if (DataStore::DataUser)
        for (const ServerUser& u : DataStore::DataUser->ServerUsers) UserDataOnPhone.push_back(u);
    // The rows are copied now but drawn after the delay, and their ranks use the value CurrentPage
    // has at that later moment.
    Invoke("WaitToActivateAndFill", kFillDelay, [this] { WaitToActivateAndFill(); });
}

void RankingBoard::WaitToActivateAndFill() {
    FillRankingBoardOnPhone();
    CheckButtonOnline();
    // Stops the timeout in Update, which would otherwise report a missing page although one has
    // been drawn.
    waited_ = -1.f;
    if (auto* l = LoadingPanel.get()) l->SetActive(false);
}

void RankingBoard::OwnRow() {
    const auto& user = DataStore::DataUser;
    // The stored rank counts from 0, so a stored 0 is shown as 1.
    if (auto* own = PlayerBoardComponent.get(); own && user)
        own->SetupButton(user->Rank + 1, user->NickName.str(), user->HonorPoints);
}

void RankingBoard::HideRows() {
    for (const auto& row : RankingBoardComponents)
        if (auto* r = row.get()) r->gameObject().SetActive(false);
}

// Hiding all rows first keeps players of a longer page from staying visible under a shorter one.
// Ranks go on across pages: on page 1, the second one, the first row shows kPageRows + 1.
void RankingBoard::FillRankingBoardOnPhone() {
    OwnRow();
    HideRows();
    for (std::size_t i = 0; i < UserDataOnPhone.size() && i < RankingBoardComponents.size(); ++i)
        if (auto* r = RankingBoardComponents[i].get())
            r->SetupButton(static_cast<int>(i) + 1 + CurrentPage * kPageRows, UserDataOnPhone[i].UserName.str(),
                           UserDataOnPhone[i].UserRating);
}

void RankingBoard::CheckButtonOnline() {
    if (auto* b = BackButton.get()) b->gameObject().SetActive(CurrentPage > 0);
    // The online path does not know the total, so a full page is taken as the sign that another
    // may follow.
    if (auto* b = NextButton.get()) b->gameObject().SetActive(UserDataOnPhone.size() == kPageRows);
}

// --- the local paging over a full list ---

void RankingBoard::ShowUsersOnRank(const std::vector<UserData>& serverUsers) {
    UserDataOnDb = serverUsers;
    if (auto* b = RankButton.get()) b->SetInteractable(!UserDataOnDb.empty());
    // An empty list leaves the board as it was, with the rank button greyed out.
    if (UserDataOnDb.empty()) return;
    FillRankingBoard();
    ShowRankingBoard(true);
}

void RankingBoard::FillRankingBoard() {
    OwnRow();
    HideRows();
    for (std::size_t i = 0; i < UserDataOnDb.size() && i < RankingBoardComponents.size(); ++i)
        if (auto* r = RankingBoardComponents[i].get())
            r->SetupButton(static_cast<int>(i) + 1, UserDataOnDb[i].Nick.str(), UserDataOnDb[i].HonorPoints);
    CheckButtons();
}

// Cuts one page out of the full list. A missing list or a page past its end gives no rows. `first`
// counts from 0, and FillRankingBoardByPage adds the 1 that turns it into a rank.
void RankingBoard::PageOfFullList() {
    const std::vector<UserData> none;
    const std::vector<UserData>& all = GetRankData ? GetRankData->FullUserData : none;
    const std::size_t first = static_cast<std::size_t>(CurrentPage) * kPageRows;
    std::vector<UserData> page;
    for (std::size_t i = first; i < all.size() && i < first + kPageRows; ++i) page.push_back(all[i]);
    FillRankingBoardByPage(static_cast<int>(first), page);
    CheckButtons();
}

void RankingBoard::Next() {
    ++CurrentPage;
    PageOfFullList();
}

void RankingBoard::Back() {
    CurrentPage = std::max(0, CurrentPage - 1);
    PageOfFullList();
}

void RankingBoard::FillRankingBoardByPage(int currentStartPlayer, const std::vector<UserData>& users) {
    OwnRow();
    HideRows();
    for (std::size_t i = 0; i < users.size() && i < RankingBoardComponents.size(); ++i)
        if (auto* r = RankingBoardComponents[i].get())
            r->SetupButton(currentStartPlayer + static_cast<int>(i) + 1, users[i].Nick.str(), users[i].HonorPoints);
}

void RankingBoard::CheckButtons() {
    const std::size_t total = GetRankData ? GetRankData->FullUserData.size() : 0;
    if (auto* b = BackButton.get()) b->gameObject().SetActive(CurrentPage > 0);
    // Here the total is known, so Next shows only if a player lies beyond this page: on page 0,
    // exactly kPageRows players hide it and one more shows it.
    if (auto* b = NextButton.get())
        b->gameObject().SetActive(static_cast<std::size_t>(CurrentPage) * kPageRows + kPageRows < total);
}

// --- the player's own cup ---

std::uint16_t ShowCurrentLeague::GetPlayerLeague() const {
    // Without a user record the cup is that of 0 honor points.
    return ::Leagues::Of(DataStore::DataUser ? DataStore::DataUser->HonorPoints : 0);
}

void ShowCurrentLeague::SetLeagueCup() {
    if (auto* i = CupImage.get()) i->SpriteName = Leagues[GetPlayerLeague()];
}
