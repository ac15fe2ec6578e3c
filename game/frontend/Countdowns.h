#pragma once
// Countdowns of the menus, polled every 0.1 s: the daily call-to-arms window, a cooldown kept in
// the preference store, a cooldown kept in the player's quest timers, and the team-level lock of
// event quests.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/io/DateTime.h"
#include "engine/ui/Color.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine
class MatchMaker;

// Whole minutes of a span: days x 1440 + hours x 60 + minutes.
int CalculateMin(int day, int hours, int min);
// "{0:D2}:{1:D2}:{2:D2}" of a span's hours, minutes and seconds parts.
std::string ClockText(engine::TimeSpan span);

class CallToArms : public engine::Component {
public:
    engine::Ptr<engine::ui::Image> DiamondImage;
    engine::Ptr<engine::ui::Text> TextMeshTimerToCall;
    engine::ui::Color ActiveColor, DeactivateColor;
    bool RunWhile = false;
    engine::Ptr<engine::ui::CanvasGroup> CallToArmsCanvasGroup;
    engine::DateTime DateTime;
    // The scene's registry with the synchronised hours; absent in a scene without one, where
    // the panel stays hidden.
    engine::Ptr<::MatchMaker> MatchMaker;

    bool InCallToArms() const;
    void TimeToFinish();
    void ActiveCallToArmsTimer(bool active);
    engine::Routine CalculateAndDisplay();

public:
    void Start() override;
};

class ActivateByDateTime : public engine::Component {
public:
    std::string TimeKey = "TimeForAdsRewards";
    int TimeToActivateHours = 0, TimeToActivateMin = 0;
    engine::Ptr<engine::ui::Text> RemainingTime;
    engine::Ptr<engine::GameObject> ComponentToActivate;

    void TriggerTime();
    void SaveNewDateTime();
    engine::Routine CalculateAndDisplay();

public:
    void Start() override;

private:
    void Poll();
    engine::DateTime _currentDate;
    engine::DateTime _lastAddSeeDate = engine::DateTime::MinValue();
    engine::TimeSpan _fullTime;
    bool _runWhile = true;
};

class ActivateEventQuestByLevel : public engine::Component {
public:
    int LevelRequired = 0;
    int CurrentTeamLevel = 0;
    std::vector<engine::Ptr<engine::GameObject>> HideElements, ShowElements;
    // True when the team is below the level: the lock is drawn.
    bool ActivateLevelLock();
};

class ActiveComponentByTime : public engine::Component {
public:
    int TimerIndex = 0;
    int TimeToActivateHours = 0, TimeToActivateMin = 0;
    engine::Ptr<engine::ui::Text> RemainingTime;
    engine::Ptr<engine::ui::Button> ComponentToActivate;
    engine::Ptr<engine::GameObject> GameObjectToActivate;
    engine::Ptr<engine::GameObject> RemainingTimeGameObject;
    engine::Ptr<::ActivateEventQuestByLevel> ActivateEventQuestByLevel;

    void StartTimer();
    void SaveNewTime();
    void SaveNewTimeByMissionId(int missionId);
    void StartTimingCoroutine();
    engine::Routine CalculateAndDisplay();

public:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::DateTime _currentDate, _trainingStartTime;
    engine::TimeSpan _fullTime;
    bool _runWhile = true;
    int _timeToActivateMin = 0, _timeToActivateHours = 0;
    engine::RoutineHandle countdown_;
    bool warnedNoLock_ = false;
};
