/*
 * Measures a wait from a stored start moment and switches the screen between the time left and the
 * component to activate. StartTimer writes the wait and the start to the preferences and
 * StartTrainingCoroutine reads them back, so a new wait and a reopened screen take the same path.
 * The coroutine then calls Poll about every 0.1 s, and Poll works out the state anew from the
 * device clock on each pass.
 */
#include "game/economy/RefreshButtonTimer.h"

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Clock.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Text.h"
#include "game/economy/Countdown.h"
#include "game/frontend/Countdowns.h"

namespace {
void Show(engine::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}
}  // namespace

std::string RefreshButtonTimer::Encode(engine::DateTime moment) { return moment.ToBinaryText(); }

engine::DateTime RefreshButtonTimer::Decode(const std::string& text) {
    if (auto moment = engine::DateTime::FromBinaryText(text)) return *moment;
    engine::Log::Warning("Bazaar countdown: the stored start \"" + text + "\" is no moment; the wait is over");
    return engine::DateTime::MinValue();
}

void RefreshButtonTimer::Start() { StartTrainingCoroutine(); }

void RefreshButtonTimer::StartTimer() {
    // The minutes must be in the store before StartTrainingCoroutine runs, as it loads them from
    // there.
    engine::Preferences::SetInt(TimeToActivateMinKey, kWaitMinutes);
    SaveNewTrainingTime();
    StartTrainingCoroutine();
}

void RefreshButtonTimer::SaveNewTrainingTime() {
    _trainingStartTime = engine::Clock::DeviceNow();
    engine::Preferences::SetString(TimePrefKey, Encode(_trainingStartTime));
    engine::Preferences::Save();
}

void RefreshButtonTimer::StartTrainingCoroutine() {
    // The hours part is only ever read: a screen's own value holds until the key exists.
    if (engine::Preferences::HasKey(TimeToActivateHoursKey))
        TimeToActivateHours = engine::Preferences::GetInt(TimeToActivateHoursKey);
    if (engine::Preferences::HasKey(TimeToActivateMinKey))
        TimeToActivateMin = engine::Preferences::GetInt(TimeToActivateMinKey);
    if (engine::Preferences::HasKey(TimePrefKey))
        _trainingStartTime = Decode(engine::Preferences::GetString(TimePrefKey));
    _fullTime = engine::TimeSpan::FromHours(TimeToActivateHours) + engine::TimeSpan::FromMinutes(TimeToActivateMin);
    // Without this stop, a second StartTimer would leave two loops polling side by side.
    StopCoroutine(poll_);
    _runWhile = true;
    poll_ = StartCoroutine(CalculateAndDisplay());
}

engine::Routine RefreshButtonTimer::CalculateAndDisplay() {
    while (_runWhile) {
        Poll();
        co_await engine::WaitForSeconds(kPoll);
    }
}

bool RefreshButtonTimer::Waiting() const {
    const engine::TimeSpan elapsed = engine::Clock::DeviceNow() - _trainingStartTime;
    // The seconds of the elapsed time are left out; with 0 hours and 15 minutes the limit is 15 +
    // 60 * 0 = 15.
    return CalculateMin(elapsed.Days(), elapsed.Hours(), elapsed.Minutes()) < TimeToActivateMin + 60 * TimeToActivateHours;
}

void RefreshButtonTimer::Poll() {
    _currentDate = engine::Clock::DeviceNow();
    // One answer drives the views below, so a pass never switches on both the component and the
    // remaining time.
    const bool waiting = Waiting();
    if (waiting)
        if (auto* t = RemainingTime.get()) t->SetText(FormatCountdown(_fullTime - (_currentDate - _trainingStartTime)));
    Show(ComponentToActivate.get(), !waiting);
    Show(RemainingTimeGameObject.get(), waiting);
    if (auto* t = RemainingTime.get()) t->gameObject().SetActive(waiting);
}
