#pragma once
// The Bazaar's refresh countdown: after each stock draw a wait of 15 minutes (by default) on the
// device clock. While it runs the time left shows beside the paid redraw; once it is over the
// free redraw appears. The start moment and the wait live in the preference store, so the wait
// goes on across restarts. It only governs the screen: the draw never asks it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/io/DateTime.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class RefreshButtonTimer : public engine::Component {
public:
    static constexpr int kWaitMinutes = 15;
    static constexpr float kPoll = 0.1f;

    // --- fields, in declaration order ---
    std::string TimePrefKey = "TrainingTimeShop";
    int TimeToActivateHours = 0;
    std::string TimeToActivateHoursKey = "TimeToActivateHoursShop";
    int TimeToActivateMin = 0;
    std::string TimeToActivateMinKey = "TimeToActivateMinShop";
    engine::Ptr<engine::ui::Text> RemainingTime;
    engine::Ptr<engine::GameObject> ComponentToActivate;
    engine::Ptr<engine::GameObject> RemainingTimeGameObject;

    // Starts a new wait now.
    void StartTimer();
    // True while the wait runs, read from the device clock now.
    bool Waiting() const;
    // The stored form of a moment, and its reading; a text that is no moment reads as none
    // (the minimum date, so the wait is over).
    static std::string Encode(engine::DateTime moment);
    static engine::DateTime Decode(const std::string& text);

    void Start() override;

private:
    void SaveNewTrainingTime();
    void StartTrainingCoroutine();
    engine::Routine CalculateAndDisplay();
    void Poll();

    engine::DateTime _currentDate;
    engine::DateTime _trainingStartTime = engine::DateTime::MinValue();
    engine::TimeSpan _fullTime;
    bool _runWhile = true;
    engine::RoutineHandle poll_;
};
