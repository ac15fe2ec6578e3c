#pragma once
// The inn's event and boss-rush panel: one chosen mission with its name, description, map,
// rewards and floor picture, and its play buttons.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SinglePlayerLobby;
struct LevelsDb;
struct Mission;

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class EventQuestBoard : public engine::Component {
public:
    // A boss rush pays one chest and one epic chest at its end, whatever the table says.
    static constexpr const char* kBossRushChests = "1";

    // Points into LevelsDb; none when the panel's quest is not in the table.
    const Mission* CurrentMission = nullptr;
    engine::Ptr<engine::ui::Text> QuestName, QuestInfo, MapName;
    engine::Ptr<engine::ui::Image> QuestSelectedFloorImage;
    engine::Ptr<engine::GameObject> BossRushRewards;
    engine::Ptr<engine::ui::Text> GoldAmount, DiamondAmount, ChestAmount, EpicChesAmount;
    engine::Ptr<engine::GameObject> NormalEventQuestRewards;
    engine::Ptr<engine::ui::Text> EventGoldAmount, EventDiamondAmount, EventChestAmount, EventEpicChesAmount;
    engine::Ptr<::SinglePlayerLobby> SinglePlayerLobby;
    const ::LevelsDb* LevelsDb = nullptr;
    // Floor pictures 0 to 8 by the zone's scene name ("None" is 8).
    std::vector<std::string> LevelsSprites;

    void SetupBoard(int questId, bool isRushBoss);
    void PlayCurrentQuest(bool privateMode);
    // The first mission with that id, floors and missions in list order; none gives null.
    const Mission* GetMissionById(int id) const;
};
