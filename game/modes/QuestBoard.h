#pragma once
// The inn's quest board: the missions the player may take now (story, online, event or endless),
// up to four at a time, the chosen one's rewards and zone, and the play buttons that ask the
// connected server to host it through the local player object. The board only checks the
// energy; the lobby's begin takes it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/tables/Mission.h"

class QuestButton;
class SetTranslationAtStart;

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

class QuestBoard : public engine::Component {
public:
    static constexpr int kMaxListed = 4;
    static constexpr const char* kEnergyPrice = "1";

    bool OnlineBoardQuest = false;
    engine::Ptr<SetTranslationAtStart> MissionName, MissionInfo;
    engine::Ptr<engine::GameObject> EventQuestAlert;
    engine::Ptr<engine::GameObject> CompletedQuestInfo;
    engine::Ptr<engine::GameObject> RewardPanel;
    engine::Ptr<engine::ui::Text> MissionRewardCoins, MissionRewardDiamonds;
    engine::Ptr<engine::GameObject> RewardChest;
    engine::Ptr<engine::ui::Text> RewardChestCount;
    engine::Ptr<engine::GameObject> RewardEpicChest;
    engine::Ptr<engine::ui::Text> RewardEpicChestCount;
    engine::Ptr<engine::ui::Text> EnergyPrice;
    engine::Ptr<SetTranslationAtStart> ZoneName;
    engine::Ptr<engine::ui::Image> QuestSelectedFloorImage;
    engine::Ptr<engine::ui::Button> AcceptMissionButton;
    engine::Ptr<engine::GameObject> BeginGameButton;
    engine::Ptr<engine::ui::Text> MatchIdText;
    std::vector<engine::Ptr<QuestButton>> QuestButtons;
    const ::LevelsDb* LevelsDb = nullptr;
    // Floor pictures 0 to 7 by the zone's scene name.
    std::vector<std::string> LevelsSprites;
    engine::Ptr<engine::GameObject> NotEnoughEnergyPopUp;

    // --- filling (buttons, and the board when it starts) ---
    void ShowAvailableMissionOnBoard();
    void ShowAvailableOnlineMissionOnBoard();
    void ShowAvailableEventsOnBoard();
    void ShowAvailableEndlessQuestOnBoard();

    // --- selection ---
    void SelectThisMission(QuestButton& questButton);
    void SetEndlessInfo();
    // The selected mission; none before the first selection.
    const ::Mission* SelectedMission() const { return mission_ ? &*mission_ : nullptr; }

    // --- play ---
    void PlayMissionSelected();
    void PlayMissionSelectedOnline();
    void PlayMissionSelectedOnlinePrivate();

    // --- rules ---
    static bool CheckMissionAvailability(const ::Mission& mission);
    static bool CheckEventRequirements(const ::Mission& mission);
    bool CheckEventQuestActive() const;
    static std::uint16_t TeamMaxLevelPLayerLevel();

public:
    void Start() override;

private:
    enum class Listing { Story, Online, Events, Endless };
    static bool Listed(Listing listing, const ::Mission& mission, int teamLevel);
    void Fill(Listing listing);
    void ShowSelection(bool shown);
    enum class CodeLabel { Untouched, Hidden, Shown };
    void Play(bool publicMatch, CodeLabel label);

    std::optional<::Mission> mission_;
};
