/*
 * Runs the menus' countdowns as coroutines that compare a clock with a start or end time on every
 * poll, so no remaining time is stored and a reopened menu picks up where the clock stands.
 * CallToArms measures against hours from a match registry, ActivateByDateTime against an instant
 * in the preferences, and ActiveComponentByTime against a timer of the DataStore user. The two
 * cooldowns share one test: whole elapsed minutes below the required minutes means still waiting.
 * ActiveComponentByTime first asks ActivateEventQuestByLevel whether the team level locks it, and
 * starts no countdown if so.
 */
#include "game/frontend/Countdowns.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Clock.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/frontend/Wealth.h"
#include "game/net/server/MatchMaker.h"

namespace {
// Well under a second, so a displayed second changes at most about a tenth late.
constexpr float kPoll = 0.1f;

// A null object is skipped, which lets callers leave optional references unset.
void Show(engine::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}

// Cuts the fraction by subtracting the remainder of the ticks: 12:00:05.7 becomes 12:00:05, with
// the kind kept.
engine::DateTime WholeSeconds(engine::DateTime t) {
    return engine::DateTime(t.Ticks() - t.Ticks() % engine::TimeSpan::TicksPerSecond, t.Kind());
}
}  // namespace

// One day, 2 hours and 30 minutes give 1440 + 120 + 30 = 1590. Seconds are left out, so a running
// minute does not count until it is complete.
int CalculateMin(int day, int hours, int min) { return day * 1440 + hours * 60 + min; }

// Days are not shown: a span of 25 hours reads 01:00:00.
std::string ClockText(engine::TimeSpan span) {
    return engine::Format("{0:D2}:{1:D2}:{2:D2}", span.Hours(), span.Minutes(), span.Seconds());
}

// --- call to arms ---------------------------------------------------------------------------

void CallToArms::Start() {
    // Must be set before the coroutine starts, because the loop tests it first and the field
    // defaults to false.
    RunWhile = true;
    ActiveCallToArmsTimer(false);
    StartCoroutine(CalculateAndDisplay());
}

engine::Routine CallToArms::CalculateAndDisplay() {
    while (RunWhile) {
        // Read once per pass, so the window test and the countdown text work from the same
        // instant.
        DateTime = engine::Clock::DeviceNow();
        if (InCallToArms()) {
            TimeToFinish();
            ActiveCallToArmsTimer(true);
        } else {
            ActiveCallToArmsTimer(false);
        }
        co_await engine::WaitForSeconds(kPoll);
    }
}

bool CallToArms::InCallToArms() const {
    // The member MatchMaker hides the class of that name, hence the leading :: on the type.
    // Without a registry the answer is false.
    const ::MatchMaker* registry = MatchMaker.get();
    return registry && ::MatchMaker::InCallToArmsWindow(DateTime.Hour(), registry->CallToArmsStartTime.Get(),
                                                        registry->CallToArmsDurationTime.Get());
}

// The countdown runs to the end of the window's last hour, so it reads 00:00:00 as it closes.
void CallToArms::TimeToFinish() {
    const ::MatchMaker* registry = MatchMaker.get();
    if (!registry) return;
    // With a start of 18 and a duration of 2 the end is 21:00, so at 20:30:15 the text reads
    // 00:29:45. An end beyond 24 simply falls on the next day.
    const int endHour = registry->CallToArmsStartTime.Get() + registry->CallToArmsDurationTime.Get() + 1;
    engine::DateTime end = DateTime.Date() + engine::TimeSpan::FromHours(endHour);
    if (auto* t = TextMeshTimerToCall.get()) t->SetText(ClockText(end - DateTime));
}

void CallToArms::ActiveCallToArmsTimer(bool active) {
    if (auto* group = CallToArmsCanvasGroup.get()) group->SetVisible(active);
}

// --- cooldown in the preference store --------------------------------------------------------

void ActivateByDateTime::Start() {
    // With no key, or with text that does not parse, the start stays at MinValue; the elapsed time
    // is then huge and the component is available at once.
    if (engine::Preferences::HasKey(TimeKey)) {
        auto stored = engine::DateTime::ParseInvariant(engine::Preferences::GetString(TimeKey), engine::DateTimeKind::Local);
        if (stored) _lastAddSeeDate = *stored;
    }
    _fullTime = engine::TimeSpan::FromHours(TimeToActivateHours) + engine::TimeSpan::FromMinutes(TimeToActivateMin);
    StartCoroutine(CalculateAndDisplay());
}

engine::Routine ActivateByDateTime::CalculateAndDisplay() {
    // The loop goes on after the cooldown has passed, so a later TriggerTime is followed without
    // starting a new coroutine.
    while (_runWhile) {
        Poll();
        co_await engine::WaitForSeconds(kPoll);
    }
}

void ActivateByDateTime::Poll() {
    _currentDate = engine::Clock::DeviceNow();
    engine::TimeSpan e = _currentDate - _lastAddSeeDate;
    // For 1 hour 30 minutes the limit is 90: after 1:29:59 the count is 89 and the text shows
    // 00:00:01, after 1:30:00 it is 90 and the wait is over.
    bool cooling = CalculateMin(e.Days(), e.Hours(), e.Minutes()) < TimeToActivateMin + 60 * TimeToActivateHours;
    if (cooling)
        if (auto* t = RemainingTime.get()) t->SetText(ClockText(_fullTime - e));
    Show(ComponentToActivate.get(), !cooling);
    if (auto* t = RemainingTime.get()) t->gameObject().SetActive(cooling);
}

void ActivateByDateTime::TriggerTime() { SaveNewDateTime(); }

// The stored text holds whole seconds; the instant kept in memory is the same one.
void ActivateByDateTime::SaveNewDateTime() {
    _lastAddSeeDate = WholeSeconds(engine::Clock::DeviceNow());
    engine::Preferences::SetString(TimeKey, _lastAddSeeDate.ToInvariantString());
    engine::Preferences::Save();
    // Refreshes the display at once instead of on the next tick.
    Poll();
}

// --- event-quest lock ------------------------------------------------------------------------

bool ActivateEventQuestByLevel::ActivateLevelLock() {
    CurrentTeamLevel = TeamLevel();
    // A level equal to LevelRequired is open. In that case both lists are left as they are;
    // nothing here reverses a lock drawn earlier.
    if (CurrentTeamLevel >= LevelRequired) return false;
    for (auto& o : HideElements) Show(o.get(), false);
    for (auto& o : ShowElements) Show(o.get(), true);
    return true;
}

// --- cooldown in the quest timers ------------------------------------------------------------

void ActiveComponentByTime::OnEnable() {
    ::ActivateEventQuestByLevel* lock = ActivateEventQuestByLevel.get();
    // A missing lock counts as open; the flag limits the warning to one per component, however
    // often it is enabled.
    if (!lock && !warnedNoLock_) {
        warnedNoLock_ = true;
        engine::Log::Warning("ActiveComponentByTime on " + gameObject().Name() + " has no level lock; counting it as open");
    }
    // While locked, no countdown starts; the level is checked again at the next OnEnable.
    if (lock && lock->ActivateLevelLock()) {
        if (auto* b = ComponentToActivate.get()) b->SetInteractable(false);
        return;
    }
    StartTimingCoroutine();
}

void ActiveComponentByTime::OnDisable() { StopAllCoroutines(); }

void ActiveComponentByTime::StartTimingCoroutine() {
    _timeToActivateMin = TimeToActivateMin;
    _timeToActivateHours = TimeToActivateHours;
    const DataUser* user = DataStore::DataUser.get();
    // No user or no timers gives MinValue, which makes the cooldown count as long past.
    _trainingStartTime = user && !user->DailyQuestsTimer.empty() ? user->GetDailyQuestTimer(TimerIndex)
                                                                  : engine::DateTime::MinValue();
    _fullTime = engine::TimeSpan::FromHours(_timeToActivateHours) + engine::TimeSpan::FromMinutes(_timeToActivateMin);
    // Stops the previous loop first, otherwise restarting during a countdown would leave two loops
    // writing the same elements.
    StopCoroutine(countdown_);
    // A finished loop leaves this false, so it has to be raised again before the next one starts.
    _runWhile = true;
    countdown_ = StartCoroutine(CalculateAndDisplay());
}

engine::Routine ActiveComponentByTime::CalculateAndDisplay() {
    while (_runWhile) {
        _currentDate = engine::Clock::Now();
        engine::TimeSpan e = _currentDate - _trainingStartTime;
        bool cooling = CalculateMin(e.Days(), e.Hours(), e.Minutes()) < _timeToActivateMin + 60 * _timeToActivateHours;
        if (auto* b = ComponentToActivate.get()) b->SetInteractable(!cooling);
        Show(GameObjectToActivate.get(), !cooling);
        Show(RemainingTimeGameObject.get(), cooling);
        if (auto* t = RemainingTime.get()) {
            if (cooling) t->SetText(ClockText(_fullTime - e));
            t->gameObject().SetActive(cooling);
        }
        // Unlike the preference cooldown, this loop ends once the wait is over;
        // StartTimingCoroutine is needed to run it again.
        if (!cooling) {
            _runWhile = false;
            break;
        }
        co_await engine::WaitForSeconds(kPoll);
    }
}

void ActiveComponentByTime::StartTimer() {
    _runWhile = true;
    // Saving comes first because StartTimingCoroutine reads the start time back from the user's
    // timers and would otherwise pick up the old one.
    SaveNewTime();
    StartTimingCoroutine();
}

void ActiveComponentByTime::SaveNewTime() {
    _trainingStartTime = engine::Clock::Now();
    // Without a user the new time stays in memory and nothing is saved.
    if (!DataStore::DataUser) return;
    DataStore::DataUser->AddTimer(TimerIndex, _trainingStartTime);
    DataStore::Save();
}

// Files the time under missionId instead of TimerIndex, and starts no countdown itself.
void ActiveComponentByTime::SaveNewTimeByMissionId(int missionId) {
    _trainingStartTime = engine::Clock::Now();
    if (!DataStore::DataUser) return;
    DataStore::DataUser->AddTimer(missionId, _trainingStartTime);
    DataStore::Save();
}
