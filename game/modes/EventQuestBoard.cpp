/*
 * Fills the quest panel from the mission table and starts the mission shown. SetupBoard looks the
 * quest up, keeps it in CurrentMission and writes texts, rewards and picture; PlayCurrentQuest
 * hands that stored mission to the lobby, so SetupBoard has to run first. Widgets that are not
 * linked are skipped.
 */
#include "game/modes/EventQuestBoard.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/Internationalization.h"
#include "game/data/tables/Mission.h"
#include "game/modes/SinglePlayerLobby.h"

namespace {

constexpr int kNoneFloorPicture = 8;

void SetText(const engine::Ptr<engine::ui::Text>& text, std::string value) {
    if (auto* t = text.get()) t->SetText(std::move(value));
}

void Show(const engine::Ptr<engine::GameObject>& object, bool shown) {
    if (auto* g = object.get()) g->SetActive(shown);
}

}  // namespace

const Mission* EventQuestBoard::GetMissionById(int id) const {
    // The range test comes before the narrowing cast: 65537 would otherwise become 1 and find
    // another quest.
    if (!LevelsDb || id < 0 || id > 0xFFFF) return nullptr;
    return LevelsDb->GetMissionById(static_cast<std::uint16_t>(id));
}

void EventQuestBoard::SetupBoard(int questId, bool isRushBoss) {
    SetText(QuestName, Internationalization::Word(std::to_string(questId)));
    SetText(QuestInfo, Internationalization::Word(engine::Format("{0}Info", questId)));
    // Stored even when null, so that a failed lookup cannot leave the previous quest playable.
    CurrentMission = GetMissionById(questId);
    const Mission* m = CurrentMission;
    if (!m) {
        engine::Log::Warning("EventQuestBoard: quest " + std::to_string(questId) + " is not in the mission table");
        // Name and description are already written; only what needs the record is blanked or
        // hidden, and the floor picture stays as it was.
        SetText(MapName, "");
        Show(BossRushRewards, false);
        Show(NormalEventQuestRewards, false);
        return;
    }
    SetText(MapName, m->SceneName.str());
    Show(BossRushRewards, isRushBoss);
    Show(NormalEventQuestRewards, !isRushBoss);
    if (isRushBoss) {
        SetText(GoldAmount, std::to_string(m->MissionRewardsCoins));
        SetText(DiamondAmount, std::to_string(m->MissionRewardsDiamonds));
        SetText(ChestAmount, kBossRushChests);
        SetText(EpicChesAmount, kBossRushChests);
    } else {
        SetText(EventGoldAmount, std::to_string(m->MissionRewardsCoins));
        SetText(EventDiamondAmount, std::to_string(m->MissionRewardsDiamonds));
        SetText(EventChestAmount, std::to_string(m->MissionRewardsChest));
        SetText(EventEpicChesAmount, std::to_string(m->MissionRewardsEpicChest));
    }
    const int floor = FloorPictureIndex(m->SceneName.str());
    // A negative index keeps the picture of the previous setup.
    if (floor < 0) return;
    // A sprite list too short for the index leaves the picture unchanged, but the map name is
    // still cleared for index 8.
    if (static_cast<std::size_t>(floor) < LevelsSprites.size())
        if (auto* picture = QuestSelectedFloorImage.get()) picture->SpriteName = LevelsSprites[static_cast<std::size_t>(floor)];
    if (floor == kNoneFloorPicture) SetText(MapName, "");
}

void EventQuestBoard::PlayCurrentQuest(bool privateMode) {
    if (!CurrentMission) {
        engine::Log::Warning("EventQuestBoard: nothing is hosted: the panel has no mission");
        return;
    }
    if (auto* lobby = SinglePlayerLobby.get()) lobby->PlayCurrentSelectedQuest(*CurrentMission, privateMode);
}
