// Energy and the full-energy reminder that follows it.

#include <cstdint>
#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/io/Clock.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/NotificationService.h"

namespace {

// Changes the energy count and keeps one scheduled reminder in step with it. Both changing
// operations alter Energy in memory and then call the notification update, which cancels the
// reminder at full energy or replaces it with one timed for when the missing points would be back.
// The update reads the energy of the installed user record when there is one, and that of the
// called record only otherwise.
constexpr int kReminderId = 104;
constexpr int kMinutesPerPoint = 6;

// The sum is formed in 64 bits and cut back here, so 2147483647 + 1 stays at 2147483647 instead of
// overflowing a signed int.
int ClampToInt(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

void DataUser::AddEnergyPoints(int value) {
    Energy = ClampToInt(static_cast<std::int64_t>(Energy) + value);
    // A negative value larger than the stock empties it: 3 with -5 gives -2, stored as 0.
    if (Energy < 0) Energy = 0;
    EnergyTimer = engine::Clock::Now();
    UpdateFullEnergyNotification();
}

void DataUser::UseEnergyPoint() {
    // Regeneration counts whole periods from EnergyTimer, so its period starts at the first point
    // spent from full.
    if (Energy == kFullEnergy) EnergyTimer = engine::Clock::Now();
    Energy = Energy <= 0 ? 0 : Energy - 1;
    UpdateFullEnergyNotification();
}

void DataUser::UpdateFullEnergyNotification() {
    // A reminder that cannot be scheduled is only logged: it must never stop the caller, which
    // saves right after the energy change.
    try {
        const int energy = DataStore::DataUser ? DataStore::DataUser->Energy : Energy;
        NotificationService& notifications = NotificationService::Current();
        if (energy >= kFullEnergy) {
            notifications.CancelNotification(kReminderId);
            return;
        }
        if (!notifications.ManagerRunning()) return;
        LocalNotification reminder;
        reminder.Id = kReminderId;
        reminder.Title = Internationalization::Word("ReminderNotification2Title");
        reminder.Text = Internationalization::Word("ReminderNotification2Body");
        // Energy is below 15 here, so the wait is positive: with 12 points it is (15 - 12) * 6 =
        // 18 minutes.
        const std::int64_t minutes = (static_cast<std::int64_t>(kFullEnergy) - energy) * kMinutesPerPoint;
        reminder.FireTime = engine::Clock::DeviceNow() + engine::TimeSpan::FromMinutes(static_cast<double>(minutes));
        if (notifications.DontSendNotifications()) return;
        reminder.SmallIcon = "meat_small";
        reminder.LargeIcon = "meat_large";
        reminder.Channel = "ReminderChannel";
        // The earlier reminder under this id goes first, because its fire time was worked out from
        // an older energy value.
        notifications.CancelNotification(kReminderId);
        notifications.SendNotification(reminder);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Full-energy reminder not scheduled: ") + e.what());
    } catch (...) {
        engine::Log::Error("Full-energy reminder not scheduled");
    }
}
