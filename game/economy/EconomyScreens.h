#pragma once
// The economy's screens: on the main menu the rewards panel (daily arena reward and honor track)
// with its badge, the achievements panel and the achievement toast; beside the currency header of
// the main menu, every lobby and the hall, the bar of the energy that refills. `EconomyMenu`,
// `EnergyRefill` and `AchievementsHost` step the rule classes and draw what they expose.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/economy/AchievementsManager.h"
#include "game/economy/AddEnergyPointsByTime.h"
#include "game/economy/HonorTrack.h"
#include "game/economy/ManageDailyRewards.h"
#include "game/economy/ManageNotifications.h"
#include "game/frontend/Wealth.h"
#include "game/heroes/ForgeGems.h"
#include "game/heroes/ManageTraining.h"
#include "game/net/screens/MatchDisplay.h"

namespace engine {
class GameObject;
class Scene;
namespace ui {
class Text;
class Image;
class Button;
class ProgressBar;
}  // namespace ui
}  // namespace engine

// The daily list and the honor track of assets/tables; empty lists (logged) when unreadable.
struct EconomyContent {
    DailyRewardList Daily;
    HonorTrack Honor;
    static const EconomyContent& Current();
};

class EconomyMenu : public engine::Component, public CoinDiamondAchievements {
public:
    void Update() override;
    void OnDestroy() override;
    // The currency header runs the coin and diamond test after every redraw.
    void CheckForAchievementCoinDiamonds() override;
    void OpenRewards();
    void OpenAchievements();
    void Claim();
    void ClaimHonor(std::size_t i);

    std::unique_ptr<AchievementsManager> Achievements;
    std::unique_ptr<ManageDailyRewards> Daily;
    std::vector<RewardComponent> HonorRewards;

    struct DailyView {
        engine::Ptr<engine::GameObject> RewardShown, NextReward, ChestPlus, Progress, Claim, Clock;
        engine::Ptr<engine::ui::Image> Icon;
        engine::Ptr<engine::ui::Text> Value, Steps, ClockText;
        engine::Ptr<engine::ui::ProgressBar> Bar;
    } DailyUi;
    struct HonorView {
        engine::Ptr<engine::ui::ProgressBar> Bar;
        engine::Ptr<engine::ui::Text> Points;
        std::vector<engine::Ptr<engine::ui::Image>> StepLocks;
        std::vector<engine::Ptr<engine::GameObject>> StepCounts;
        std::vector<engine::Ptr<engine::GameObject>> CheckMarks, CallToActions;
        std::vector<engine::Ptr<engine::ui::Button>> Buttons;
    } HonorUi;
    struct AchievementView {
        std::vector<engine::Ptr<engine::ui::Image>> Icons;
        std::vector<engine::Ptr<engine::ui::Text>> Texts;
        engine::Ptr<engine::GameObject> Toast;
        engine::Ptr<engine::ui::Image> ToastIcon;
        engine::Ptr<engine::ui::Text> ToastText;
    } AchievementUi;
    engine::Ptr<engine::GameObject> RewardsPopup, AchievementsPopup, Badge;

private:
    void ShowDaily();
    void ShowHonor();
    void ShowAchievements();
    void ShowToast();
};

// The energy that refills, under the header's energy count (which shows the points): the bar of
// the running period, hidden at full energy.
class EnergyRefill : public engine::Component {
public:
    void Update() override;
    AddEnergyPointsByTime Energy;
    engine::Ptr<engine::ui::ProgressBar> Bar;
};

// Draws the manager's toast into its view.
void ShowToast(const AchievementsManager& achievements, const EconomyMenu::AchievementView& view);

// The achievements of a screen other than the main menu, with the toast of the latest unlock:
// the header's coin and diamond test, a match's end (missions, waves, honor), the hero levels a
// training raised and the gems the forge merged. Each scene installs the tests its callers run.
class AchievementsHost : public engine::Component,
                         public CoinDiamondAchievements,
                         public MatchAchievements,
                         public HeroLevelAchievements,
                         public ForgeAchievements {
public:
    std::unique_ptr<AchievementsManager> Manager;
    EconomyMenu::AchievementView Ui;
    void Update() override;
    void OnDestroy() override;
    void CheckForAchievementCoinDiamonds() override;
    void CheckForAchievementQuests() override;
    void CheckForAchievementWaveCount(int waveCount) override;
    void CheckForHonor() override;
    void CheckForHeroLevels() override;
    void UnlockAchievement(std::uint16_t id) override;
};

// The process's notification manager on a persistent object of the boot scene.
class NotificationsHost : public engine::Component {
public:
    void Update() override;
    ManageNotifications Manager;
};

namespace EconomyScreens {
// Creates the notification manager's persistent object (once per process).
void StartNotifications();
// Adds the economy's entries and panels to the main menu's canvas "MainMenu".
void AddToMainMenu(engine::Scene& scene);
// Gives the forge's scene its achievements and their toast.
void AddToForge(engine::Scene& scene);
// The achievements the training ground reports to (the hero levels a training raised).
void AddToTrainingGround(engine::Scene& scene);
// A lobby's energy bar and its achievements: the header's test and a match's end, whose arena
// loads beside the lobby.
void AddToLobby(engine::Scene& scene);
// The hall's energy bar and the header's achievements.
void AddToHall(engine::Scene& scene);
// The refilling energy's bar under the energy count of every currency header of the scene.
void AddEnergyBar(engine::Scene& scene);
}  // namespace EconomyScreens
