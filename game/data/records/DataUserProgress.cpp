// Completed missions, honor points, tutorials, the honor track and the timers of daily missions
// and timed components.

#include <algorithm>

#include "game/data/records/DataUser.h"

namespace {

// Ratings travel as 16-bit values: out-of-range values stop at the ends instead of wrapping.
int Saturate16(int value) { return std::clamp(value, 0, 65535); }

}  // namespace

void DataUser::CompleteMission(std::uint16_t missionId) {
    // Repeating a mission adds no second entry, so each call after the first leaves the list
    // unchanged.
    if (!MissionsCompleted.Contains(missionId)) MissionsCompleted.Add(missionId);
}

bool DataUser::MissionAreComplete(std::uint16_t missionId) const { return MissionsCompleted.Contains(missionId); }

// True only if every id is completed; an empty list therefore counts as complete.
bool DataUser::MissionAreComplete(const engine::List<std::uint16_t>& missionIds) const {
    for (std::uint16_t id : missionIds) {
        if (!MissionsCompleted.Contains(id)) return false;
    }
    return true;
}

void DataUser::UpdateHonorPoint(int value) {
    int honor = Saturate16(value);
    HonorPoints = honor;
    // The best value follows the current one upwards only: at a best of 900, an update to 850
    // leaves 900, and one to 70000 sets both to 65535.
    if (MaxHonorPoint < honor) MaxHonorPoint = honor;
}

// Unlike UpdateHonorPoint, this can also lower the best value.
void DataUser::UpdateMaxHonorPoint(int value) { MaxHonorPoint = Saturate16(value); }

bool DataUser::TutorialIsCompleted(int index) const { return TutorialsIndex.Contains(index); }

void DataUser::UnlockBattlePass(int index) { BattlePassUnlockedByPlayer.Add(index); }

bool DataUser::BattlePassUnlocked(int index) const { return BattlePassUnlockedByPlayer.Contains(index); }

void DataUser::AddTimer(int index, engine::DateTime timer) {
    for (DailyTimer& t : DailyQuestsTimer) {
        if (t.TimerIndex == index) {
            // An existing timer is overwritten in place, so this method adds no second entry for
            // an index.
            t.Time = timer;
            return;
        }
    }
    DailyQuestsTimer.Add(DailyTimer(index, timer));
}

engine::DateTime DataUser::GetDailyQuestTimer(int index) const {
    for (const DailyTimer& t : DailyQuestsTimer) {
        if (t.TimerIndex == index) return t.Time;
    }
    // A default DateTime stands for an index with no timer; callers get no other sign that it was
    // not found.
    return engine::DateTime();
}
