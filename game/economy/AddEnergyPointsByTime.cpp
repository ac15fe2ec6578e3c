/*
 * Turns elapsed time into energy points: Update paces the checks, and each check compares the
 * clock with the player's energy timer, leaves the elapsed seconds for FillBar and saves when
 * points are added. FillBar reads what the last check stored, so the bar moves no faster than the
 * checks.
 */
#include "game/economy/AddEnergyPointsByTime.h"

#include <algorithm>
#include <cstdint>

#include "engine/io/Clock.h"
#include "game/data/records/DataStore.h"
#include "game/economy/Poll.h"
#include "game/economy/Purse.h"

namespace {

// A cool-down below one minute counts as one, so the periods never divide by zero.
int WholePeriodMinutes(float cooldown) { return std::max(1, static_cast<int>(cooldown)); }

}  // namespace

void AddEnergyPointsByTime::Update(float deltaSeconds) {
    RunPoll(started_, sinceCheck_, deltaSeconds, kCheckSeconds, [this](bool) { CalculatePlusNew(); });
}

void AddEnergyPointsByTime::CalculatePlusNew() {
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    const int maxEnergy = static_cast<int>(MaxEnergy);
    const int period = WholePeriodMinutes(EnergyCooldown);
    const int energy = user->Energy;
    if (energy >= maxEnergy) {
        barShown_ = false;
        return;
    }
    barShown_ = true;
    const engine::TimeSpan elapsed = engine::Clock::Now() - user->EnergyTimer;
    const std::int64_t seconds = elapsed.Ticks() / engine::TimeSpan::TicksPerSecond;
    // Clamped before narrowing, so a very distant timer cannot overflow the int.
    Seconds = static_cast<int>(std::clamp<std::int64_t>(seconds, INT32_MIN, INT32_MAX));
    const std::int64_t minutes = elapsed.Ticks() / engine::TimeSpan::TicksPerMinute;
    if (minutes < period) return;
    const std::int64_t periods = minutes / period;
    // With a period of 6, 14 elapsed minutes make 2 periods; at 14 of 15 energy the room left cuts
    // that to 1 point.
    const int add = static_cast<int>(std::min<std::int64_t>(periods, maxEnergy - energy));
    user->AddEnergyPoints(add);
    SaveAndShowEconomy();
}

float AddEnergyPointsByTime::FillBar() const {
    const float cooldown = std::max(EnergyCooldown, 1.f);
    return std::clamp((static_cast<float>(Seconds) / 60.f) / cooldown, 0.f, 1.f);
}
