/*
 * Fills the quest buttons from the level table, keeps a copy of the chosen mission and asks the
 * server to host it. Fill filters the missions by listing, hands them to the buttons and selects
 * the first; SelectThisMission writes rewards and zone to the labels and stores the mission in
 * mission_, from which the play methods read it. So a filling or a click has to come before play,
 * or there is nothing to host. The player's record in DataStore feeds the requirement, completion
 * and level checks.
 */
#include "game/modes/QuestBoard.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/modes/QuestButton.h"
#include "game/modes/SinglePlayerLobby.h"

namespace {

// The quest board shows the floors' pictures only; "None" and other scenes keep the last one.
constexpr int kBoardFloorPictures = 8;

bool Complete(std::uint16_t missionId) {
    return DataStore::DataUser && DataStore::DataUser->MissionAreComplete(missionId);
}

bool InWindow(const Mission& mission, int teamLevel) {
    // Both ends count: a window of 10 to 20 admits levels 10 and 20 but not 21.
    return mission.EventQuestMinLevel <= teamLevel && teamLevel <= mission.EventQuestMaxLevel;
}

void Show(const engine::Ptr<engine::GameObject>& object, bool shown) {
    if (auto* g = object.get()) g->SetActive(shown);
}

void SetText(const engine::Ptr<engine::ui::Text>& text, std::string value) {
    if (auto* t = text.get()) t->SetText(std::move(value));
}

void TranslateAs(const engine::Ptr<SetTranslationAtStart>& label, std::string key) {
    if (auto* l = label.get()) {
        l->KeyWord = std::move(key);
        l->TranslateText();
    }
}

}  // namespace

// --- rules ---

std::uint16_t QuestBoard::TeamMaxLevelPLayerLevel() {
    // Heroes of levels 7, 12 and 9 give 12. Without a player record or with an empty party the
    // level is 0, which fits only windows that start at 0 or below.
    if (!DataStore::DataUser) return 0;
    std::uint16_t level = 0;
    for (const HeroUnlocked* hero : DataStore::DataUser->GetHeroOnParty()) level = std::max(level, hero->Level);
    return level;
}

bool QuestBoard::CheckEventRequirements(const Mission& mission) {
    return DataStore::DataUser && DataStore::DataUser->MissionAreComplete(mission.RequireMissions);
}

// A completed mission drops out of the story and online listings here, while the event listing
// asks only for the requirements and so keeps it for a replay.
bool QuestBoard::CheckMissionAvailability(const Mission& mission) {
    return CheckEventRequirements(mission) && !Complete(mission.MissionId);
}

// Looks for an event not yet completed. The event listing also holds completed ones, so a missing
// alert does not mean an empty listing.
bool QuestBoard::CheckEventQuestActive() const {
    if (!LevelsDb) return false;
    const int level = TeamMaxLevelPLayerLevel();
    for (const DungeonFloor& floor : LevelsDb->DungeonFloors)
        for (const Mission& m : floor.Missions)
            if (m.EventQuest && InWindow(m, level) && CheckEventRequirements(m) && !Complete(m.MissionId)) return true;
    return false;
}

bool QuestBoard::Listed(Listing listing, const Mission& m, int level) {
    // Boss rush missions are kept off every listing; SinglePlayerLobby starts the boss rush by its
    // own route.
    if (m.BossRush) return false;
    switch (listing) {
        case Listing::Story:
            // Story and Online can never share a mission, as OnlineMission must be unset for one
            // and set for the other. Daily quests fall out of both.
            return CheckMissionAvailability(m) && !m.EventQuest && !m.OnlineMission && !m.DailyQuest;
        case Listing::Online:
            return CheckMissionAvailability(m) && m.OnlineMission && !m.EndlessMission && !m.DailyQuest;
        case Listing::Events:
            return CheckEventRequirements(m) && m.EventQuest && !m.OnlineMission && InWindow(m, level);
        case Listing::Endless:
            // Only the level window counts: neither requirements nor completion are asked, so an
            // endless mission stays listed after it was played.
            return m.EndlessMission && InWindow(m, level);
    }
    return false;
}

// --- filling ---

void QuestBoard::Start() {
    if (OnlineBoardQuest) ShowAvailableOnlineMissionOnBoard();
    else ShowAvailableMissionOnBoard();
}

void QuestBoard::ShowAvailableMissionOnBoard() { Fill(Listing::Story); }
void QuestBoard::ShowAvailableOnlineMissionOnBoard() { Fill(Listing::Online); }
void QuestBoard::ShowAvailableEventsOnBoard() { Fill(Listing::Events); }
void QuestBoard::ShowAvailableEndlessQuestOnBoard() { Fill(Listing::Endless); }

void QuestBoard::Fill(Listing listing) {
    // On the event and endless listings the alert is switched off, whatever CheckEventQuestActive
    // would answer.
    const bool withAlert = listing == Listing::Story || listing == Listing::Online;
    Show(EventQuestAlert, withAlert && CheckEventQuestActive());
    // Locked until a line is selected further down, so an empty listing leaves nothing to accept.
    if (auto* accept = AcceptMissionButton.get()) accept->SetInteractable(false);
    // Pointers into LevelsDb are enough, because they are used only during this call and
    // SetupMission copies the mission into its button.
    std::vector<const Mission*> listed;
    const int level = TeamMaxLevelPLayerLevel();
    if (LevelsDb)
        for (const DungeonFloor& floor : LevelsDb->DungeonFloors)
            for (const Mission& m : floor.Missions)
                if (Listed(listing, m, level)) listed.push_back(&m);
    // Hiding all buttons first removes lines left by a longer listing, and lets the ActiveSelf
    // test below tell whether this filling used the first button.
    for (const auto& button : QuestButtons)
        if (button) button->gameObject().SetActive(false);
    // With 6 missions listed, 5 buttons and kMaxListed at 4, the first 4 missions are shown and
    // the other 2 are left out.
    const std::size_t shown = std::min({listed.size(), QuestButtons.size(), static_cast<std::size_t>(kMaxListed)});
    for (std::size_t i = 0; i < shown; ++i)
        if (QuestButton* button = QuestButtons[i].get()) {
            button->SetupMission(*listed[i]);
            button->gameObject().SetActive(true);
        }
    QuestButton* first = QuestButtons.empty() ? nullptr : QuestButtons[0].get();
    const bool any = first && first->gameObject().ActiveSelf();
    if (any) {
        // The call goes through the button's own board pointer, so that pointer has to lead to
        // this board for mission_ to be set here.
        if (QuestBoard* board = first->QuestBoard.get()) board->SelectThisMission(*first);
        if (auto* accept = AcceptMissionButton.get()) accept->SetInteractable(true);
    } else {
        // Nothing listed: nothing may be played from this board until it lists a mission again.
        mission_.reset();
    }
    ShowSelection(any);
}

void QuestBoard::ShowSelection(bool shown) {
    if (auto* label = MissionName.get()) label->gameObject().SetActive(shown);
    if (auto* label = MissionInfo.get()) label->gameObject().SetActive(shown);
    // The picture's parent is switched rather than the picture, so everything under that frame
    // goes with it.
    if (auto* picture = QuestSelectedFloorImage.get())
        if (engine::GameObject* frame = picture->gameObject().Parent()) frame->SetActive(shown);
    Show(RewardPanel, shown);
}

// --- selection ---

void QuestBoard::SelectThisMission(QuestButton& questButton) {
    // Every button is told, so the line ticked before loses its tick.
    for (const auto& button : QuestButtons)
        if (button) button->Selected(button.get() == &questButton);
    const Mission& m = questButton.Mission;
    int coins = m.MissionRewardsCoins, diamonds = m.MissionRewardsDiamonds;
    int chests = m.MissionRewardsChest, epicChests = m.MissionRewardsEpicChest;
    const bool replay = Complete(m.MissionId);
    // Only the local copies change for a replay; the mission keeps its full amounts, and mission_
    // below receives those.
    if (replay) {
        coins = ReplayCoins(coins);
        diamonds = ReplayDiamonds(diamonds);
        chests = 0;
        epicChests = 0;
    }
    Show(CompletedQuestInfo, replay);
    SetText(EnergyPrice, kEnergyPrice);
    TranslateAs(MissionName, m.MissionName.str());
    // The key of the info text is the name's key with "Info" added: "Crypt" gives "CryptInfo".
    TranslateAs(MissionInfo, m.MissionName.str() + "Info");
    SetText(MissionRewardCoins, std::to_string(coins));
    SetText(MissionRewardDiamonds, std::to_string(diamonds));
    Show(RewardChest, chests > 0);
    SetText(RewardChestCount, std::to_string(chests));
    Show(RewardEpicChest, epicChests > 0);
    SetText(RewardEpicChestCount, std::to_string(epicChests));
    // A copy, so the selection does not change when the button is given another mission. It is set
    // before SetEndlessInfo, which reads mission_ and overwrites the coin and diamond labels
    // written above.
    mission_ = m;
    if (m.EndlessMission) SetEndlessInfo();
    TranslateAs(ZoneName, m.SceneName.str());
    const int floor = FloorPictureIndex(m.SceneName.str());
    // The list may be shorter than the picture range: with 5 names in LevelsSprites, floors 5 to 7
    // keep the last picture too.
    if (floor >= 0 && floor < kBoardFloorPictures && static_cast<std::size_t>(floor) < LevelsSprites.size())
        if (auto* picture = QuestSelectedFloorImage.get()) picture->SpriteName = LevelsSprites[static_cast<std::size_t>(floor)];
}

void QuestBoard::SetEndlessInfo() {
    // A call before any selection changes nothing. A reward of 50 coins reads "50x#".
    if (!mission_) return;
    // Paid per cleared wave, so a replay is not reduced.
    SetText(MissionRewardCoins, std::to_string(mission_->MissionRewardsCoins) + "x#");
    SetText(MissionRewardDiamonds, std::to_string(mission_->MissionRewardsDiamonds) + "x#");
}

// --- play ---

void QuestBoard::PlayMissionSelected() { Play(true, CodeLabel::Untouched); }
void QuestBoard::PlayMissionSelectedOnline() { Play(true, CodeLabel::Hidden); }
void QuestBoard::PlayMissionSelectedOnlinePrivate() { Play(false, CodeLabel::Shown); }

void QuestBoard::Play(bool publicMatch, CodeLabel label) {
    // Energy comes before the selection, so a player without energy gets the pop-up even when no
    // mission is selected. HostMission makes no energy check itself, so this one must stay ahead
    // of it.
    if (SinglePlayerLobby::OutOfEnergy()) {
        Show(NotEnoughEnergyPopUp, true);
        return;
    }
    if (!mission_) {
        engine::Log::Warning("QuestBoard: no mission is selected to play");
        return;
    }
    const engine::String code =
        SinglePlayerLobby::HostMission(publicMatch, mission_->SceneName.str(), mission_->MissionId);
    // HostMission answers an empty code when there is no player object; the begin button and the
    // label then stay as they were.
    if (code.str().empty()) return;
    // Shown before the server answers; the lobby screen handles a refusal.
    Show(BeginGameButton, true);
    if (auto* text = MatchIdText.get(); text && label != CodeLabel::Untouched) {
        if (label == CodeLabel::Shown) text->SetText(code.str());
        text->gameObject().SetActive(label == CodeLabel::Shown);
    }
}
