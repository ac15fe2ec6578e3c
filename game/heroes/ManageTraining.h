#pragma once
// Hero training: the player pays diamonds and one energy point, the hero goes to the training
// field and a countdown runs on the trusted clock for a time that grows with its level; when it
// is over a completion panel shows the base values of the next level, and its confirmation raises
// the level. Finishing early costs diamonds that shrink with the time left. The start moment and
// the length live in the preference store and the training flag in the player record, so a
// training goes on across restarts; a local notification announces its end.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/io/DateTime.h"
#include "game/net/screens/ScreenSlot.h"

class HeroStatsInfo;
class SelectHeroTrainingScene;
namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// The hero-level achievements, reported after a training raised a level; absent until the
// achievements exist.
class HeroLevelAchievements : public Installed<HeroLevelAchievements> {
public:
    virtual ~HeroLevelAchievements() = default;
    virtual void CheckForHeroLevels() = 0;
};

class ManageTraining : public engine::Component {
public:
    static constexpr float kPoll = 0.1f;
    static constexpr int kNotificationId = 1;

    // --- fields, in declaration order ---
    std::string TimePrefKey = "TrainingTime";
    int TimeToActivateSec = 0;
    std::string TimeToActivateMinKey = "TimeToActivateMin";
    engine::Ptr<engine::ui::Image> HeroOnTrainingImage;
    engine::Ptr<engine::ui::Text> RemainingTime;
    engine::Ptr<engine::GameObject> ComponentToActivate;
    engine::Ptr<engine::GameObject> RemainingTimeGameObject;
    engine::Ptr<engine::GameObject> CompleteTrainingPanel;
    engine::Ptr<engine::ui::Image> HeroImage;
    engine::Ptr<engine::GameObject> NotEnoughDiamondsPopUp;
    engine::Ptr<engine::GameObject> NotEnoughEnergyPopUp;
    engine::Ptr<engine::GameObject> ForceEndTrainingPopUp;
    engine::Ptr<engine::GameObject> StartTrainingConfirmationPopUp;
    engine::Ptr<engine::ui::Text> TrainingTimeToFinish;
    engine::Ptr<::HeroStatsInfo> HeroStatsInfo;
    engine::Ptr<::SelectHeroTrainingScene> HeroTrainingScene;

    void ShowConfirmationStartTraining();
    void StartTraining();
    void TryToForceFinishTraining();
    void ForceEndTraining();
    void ConfirmFinishTheTraining();
    void CancelTrainingNotification();

    void StartTrainingCoroutine();
    engine::Routine CalculateAndDisplay();
    void SaveNewTrainingTime(int heroIndex);
    void SetupTrainingNotification(int trainingTime, const std::string& heroName);
    void ShowFinishTrainingPopUp();
    void SetupNewHeroLevelInfo(int heroIndex);
    void ShowCurrentTrainingHeroAvatar();

    int HeroOnTrainingIndex() const { return _heroOnTrainingIndex; }
    bool ShowingFinishTrainingAlert() const { return _showingFinishTrainingAlert; }
    engine::TimeSpan TimeToUnlock() const { return _timeToUnlock; }

    void Start() override;

private:
    // One tick of the countdown.
    void Poll();
    // The stored start: none when the key is absent or holds no moment (logged), so a tampered
    // record grants nothing.
    bool LoadStart();

    engine::DateTime _currentDate;
    engine::DateTime _trainingStartTime;
    engine::TimeSpan _fullTime;
    bool _runWhile = true;
    bool _showingFinishTrainingAlert = false;
    int _heroOnTrainingIndex = -1;
    int _timeForTheTraining = 0;
    engine::TimeSpan _timeToUnlock;
    bool startKnown_ = false;
    engine::RoutineHandle countdown_;
};
