/*
 * Fills the lobby's lists of ranked matches to watch and public missions to join. ResetMatchesList
 * raises the loading overlay and sends a request through the local player; FillMatchList then
 * takes the matches and starts a coroutine that writes the rows and lowers the overlay. A pressed
 * row passes its stored match id back to its list, which raises the overlay again and asks the
 * lobby to join. ListLoading::Tick ends a wait that lasts too long.
 */
#include "game/frontend/MatchLists.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/TranslatedText.h"
#include "game/data/tables/Mission.h"
#include "game/frontend/LobbyCards.h"
#include "game/frontend/UILobby.h"
#include "game/frontend/Wealth.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMaker.h"

namespace {

// How long a filled list waits before it takes its loading overlay away.
constexpr float kLayoutWait = 0.5f;

PlayerController* Local() { return PlayerController::localPlayerController.get(); }

void SetText(const engine::Ptr<engine::ui::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->SetText(text);
}

// Shows or hides the panel a chest text sits in.
void ShowPanelOf(const engine::Ptr<engine::ui::Text>& label, bool shown) {
    // Switches the text's parent object, so whatever else sits in that panel goes with it. A text
    // without a parent is left alone.
    if (auto* t = label.get())
        if (engine::GameObject* panel = t->gameObject().Parent()) panel->SetActive(shown);
}

}  // namespace

// --- the loading overlay ---

void ListLoading::Begin() {
    if (auto* p = LoadPanel.get()) p->SetActive(true);
    // Restarts the count even when a wait is already running, so each new request gets the full
    // limit.
    waited_ = 0.f;
}

void ListLoading::End() {
    if (auto* p = LoadPanel.get()) p->SetActive(false);
    // A negative value means nobody is waiting, and Tick returns at once on it.
    waited_ = -1.f;
}

void ListLoading::Tick(UILobby* lobby) {
    if (waited_ < 0.f) return;
    waited_ += engine::Time::DeltaTime();
    if (waited_ < kLimit) return;
    // The 30 s is written into the message, so it has to be changed together with kLimit.
    engine::Log::Warning("A match list got no answer in 30 s");
    // Ending the wait first makes it negative, so the pop-up is raised once for each wait that
    // runs out and not on every later frame.
    End();
    if (lobby && lobby->CantConnectPopUp) lobby->CantConnectPopUp->SetActive(true);
}

// --- the spectate list ---

void SpectateButton::SetButton(const Match& match) {
    if (auto* t = PlayersVersus.get()) SetPlainName(*t, match.MatchName.IsNull() ? "" : match.MatchName.str(), 28);
    MatchId = match.matchID.str();
    // Guards the index into Leagues: a league above 4 leaves the picture the row already had.
    if (match.MatchLeague <= 4)
        if (auto* i = CopImage.get()) i->SpriteName = Leagues[match.MatchLeague];
    ActivateButton(true);
}

void SpectateButton::TryToSpectate() {
    if (auto* list = ManageGamesToSpectate.get()) list->TryToJoinLikeSpectator(MatchId);
}

void ManageGamesToSpectate::ResetMatchesList() {
    Loading.Begin();
    // Without a local player nothing is sent, and the overlay stays up until it is ended elsewhere
    // or times out.
    if (PlayerController* p = Local()) p->CmdGetMatchesByType(MatchGameType::Ranked1v1);
}

void ManageGamesToSpectate::FillMatchList(const engine::List<std::shared_ptr<Match>>& matches) {
    StartCoroutine(Fill({matches.begin(), matches.end()}));
}

// Takes the vector by value because the coroutine outlives the call that starts it; the copy in
// its frame also keeps the matches alive across the wait. Rows follow the list index: if only
// matches 0 and 2 are being played, row 1 is not filled. Matches beyond the number of buttons are
// dropped.
engine::Routine ManageGamesToSpectate::Fill(std::vector<std::shared_ptr<Match>> matches) {
    HideRows();
    for (std::size_t i = 0; i < matches.size() && i < SpectateButtons.size(); ++i)
        if (matches[i] && matches[i]->inMatch)
            if (auto* r = SpectateButtons[i].get()) r->SetButton(*matches[i]);
    co_await engine::WaitForSeconds(kLayoutWait);
    Loading.End();
}

void ManageGamesToSpectate::TryToJoinLikeSpectator(const std::string& matchId) {
    Loading.Begin();
    if (auto* lobby = UiLobby.get()) lobby->JoinLikeObserverByMatchId(matchId);
}

// Collects the ranked one-on-one matches now in play from the registry. The result is empty when
// there is no registry, and it shares ownership of the matches.
std::vector<std::shared_ptr<Match>> ManageGamesToSpectate::GetCurrentMatchToWatch() {
    std::vector<std::shared_ptr<Match>> out;
    if (MatchMaker* registry = MatchMaker::instance.get())
        for (int i = 0; i < registry->Matches.Count(); ++i) {
            const std::shared_ptr<Match>& m = registry->Matches[i];
            if (m && m->inMatch && m->GameType == MatchGameType::Ranked1v1) out.push_back(m);
        }
    return out;
}

// --- the public mission list ---

int PveGamesButton::FloorIndex(const std::string& scene) { return FloorPictureIndex(scene); }

// True only for a mission that is unlocked but not yet completed. A finished mission, an unmet
// requirement and a missing user all give false, and SetButton then shows the replay rewards.
bool PveGamesButton::CheckMissionAvailability(const Mission& mission) {
    const auto& user = DataStore::DataUser;
    if (!user) return false;
    return user->MissionAreComplete(mission.RequireMissions) && !user->MissionAreComplete(mission.MissionId);
}

void PveGamesButton::SetButton(const Match& match, const Mission& mission) {
    MatchId = match.matchID.str();
    SetText(MissionName, Internationalization::Word(mission.MissionName.str()));
    int coins = mission.MissionRewardsCoins, diamonds = mission.MissionRewardsDiamonds;
    int chests = mission.MissionRewardsChest, epicChests = mission.MissionRewardsEpicChest;
    if (mission.BossRush) {
        SetText(MissionCoins, std::to_string(coins));
        SetText(MissionDiamonds, std::to_string(diamonds));
        SetText(MissionChest, "1");
        SetText(MissionEpicChest, "1");
        ShowPanelOf(MissionChest, true);
        ShowPanelOf(MissionEpicChest, true);
    } else if (mission.DailyQuest) {
        const engine::TimeSpan since = engine::Clock::Now() - DataStore::DataUser->GetDailyQuestTimer(mission.MissionId);
        // A daily quest whose timer is too recent gets no row: the button is switched off and the
        // rest of the setup is skipped.
        if (CalculateMin(since.Days(), since.Hours(), since.Minutes()) < 2) {
            engine::Log::Info("Return function");
            ActivateButton(false);
            return;
        }
        SetText(MissionCoins, std::to_string(coins));
        SetText(MissionDiamonds, std::to_string(diamonds));
        SetText(MissionChest, std::to_string(chests));
        SetText(MissionEpicChest, std::to_string(epicChests));
    } else if (mission.EndlessMission) {
        // Endless rewards are shown as a rate, so 5 coins read "5x#".
        SetText(MissionCoins, engine::Format("{0}x#", coins));
        SetText(MissionDiamonds, engine::Format("{0}x#", diamonds));
    } else {
        if (!CheckMissionAvailability(mission)) {
            coins = ReplayCoins(coins);
            diamonds = ReplayDiamonds(diamonds);
        }
        SetText(MissionCoins, std::to_string(coins));
        SetText(MissionDiamonds, std::to_string(diamonds));
    }
    if (auto* zone = ZoneName.get()) Translate(*zone, mission.SceneName.str());
    const int floor = FloorIndex(mission.SceneName.str());
    // A negative index means there is no picture for the scene; the test also keeps it from
    // becoming a huge array index in the cast.
    if (floor >= 0)
        if (auto* i = QuestSelectedFloorImage.get()) i->SpriteName = LevelsSprites[static_cast<std::size_t>(floor)];
    ShowPanelOf(MissionChest, chests > 0);
    ShowPanelOf(MissionEpicChest, epicChests > 0);
    ActivateButton(true);
}

void PveGamesButton::JointToMatch() {
    if (auto* list = PublicPveGamesToJoin.get()) list->TryToJoinMission(MatchId);
}

void PublicPveGamesToJoin::ResetMatchesList() {
    Loading.Begin();
    if (PlayerController* p = Local()) p->CmdGetPublicPveMatches(TeamLevel());
}

void PublicPveGamesToJoin::FillMatchList(const engine::List<std::shared_ptr<Match>>& matches) {
    StartCoroutine(Fill({matches.begin(), matches.end()}));
}

engine::Routine PublicPveGamesToJoin::Fill(std::vector<std::shared_ptr<Match>> matches) {
    HideRows();
    MatchMaker* registry = MatchMaker::instance.get();
    for (std::size_t i = 0; i < matches.size() && i < MissionsToJoinButtons.size(); ++i) {
        PveGamesButton* row = MissionsToJoinButtons[i].get();
        if (!row || !matches[i]) continue;
        // The row needs the mission's name and rewards, which are looked up by id. With no
        // registry every lookup yields null, so no row is filled and each match is logged.
        const Mission* mission = registry ? registry->Levels().GetMissionById(matches[i]->MatchMissionId) : nullptr;
        if (!mission) {
            engine::Log::Warning("Mission " + std::to_string(matches[i]->MatchMissionId) + " of match " +
                                 matches[i]->matchID.str() + " is not in the mission table; its row is left out");
            continue;
        }
        row->SetButton(*matches[i], *mission);
    }
    co_await engine::WaitForSeconds(kLayoutWait);
    Loading.End();
}

void PublicPveGamesToJoin::HideSearchPanel(const std::string& matchId) {
    RemoveMatchOnList(matchId);
    gameObject().SetActive(false);
}

void PublicPveGamesToJoin::TryToJoinMission(const std::string& matchId) {
    Loading.Begin();
    if (auto* lobby = UiLobby.get()) lobby->JoinGamePrivateOnlinePveByIdMatch(matchId);
}
