/*
 * Lets one manager at a time own the app's local notifications and passes requests on to the
 * platform service. The constructor claims the shared slot and installs the object as the
 * NotificationService; Update then counts up to the set-up, which clears, registers and schedules.
 * The reminders and the requests that arrive through SendNotification meet in SendNewNotification,
 * which applies the switch and converts the delivery time.
 */
#include "game/economy/ManageNotifications.h"

#include <chrono>

#include "engine/io/Clock.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"

namespace {

// Claimed in the constructor alone: once the live manager is destroyed, a copy that already exists
// stays inert and the next one built takes over.
ManageNotifications* g_instance = nullptr;

// Ticks of 1 January 1970, the platform clock's epoch.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// One come-back reminder: its notification id and the days from scheduling to delivery.
struct Reminder {
    int id;
    double days;
};
constexpr Reminder kReminders[] = {{100, 3}, {101, 7}, {102, 30}};

}  // namespace

ManageNotifications::ManageNotifications() {
    if (g_instance) return;
    g_instance = this;
    if (DataStore::DataUser) DontSendNotifications_ = DataStore::DataUser->DisableNotifications;
    NotificationService::Install(this);
}

ManageNotifications::~ManageNotifications() {
    if (g_instance != this) return;
    g_instance = nullptr;
    NotificationService::Install(nullptr);
}

ManageNotifications* ManageNotifications::ManageNotificationsInstance() { return g_instance; }

void ManageNotifications::Update(float deltaSeconds) {
    if (!Live() || initialised_) return;
    // With steps of 0.5 s the fourth update reaches 2.0 and runs the set-up.
    sinceStart_ += deltaSeconds;
    if (sinceStart_ >= kInitDelaySeconds) InitNotificationsManager();
}

void ManageNotifications::InitNotificationsManager() {
    if (!Live() || initialised_) return;
    initialised_ = true;
    using engine::os::Notifications;
    Notifications::CancelAllDisplayed();
    // Read again, since the player record may have been installed or changed after the constructor
    // ran.
    if (DataStore::DataUser) DontSendNotifications_ = DataStore::DataUser->DisableNotifications;
    Notifications::RegisterChannel({TrainingChanelId, "Training", "Training notifications", 4});
    Notifications::RegisterChannel({CallToArmsChanelId, "Call to arms", "Call To Arms notifications", 3});
    Notifications::RegisterChannel({RewardsChanelId, "Rewards", "Rewards notifications", 3});
    Notifications::RegisterChannel({ReminderChanelId, "Reminder", "Reminder notifications", 3});
    if (DontSendNotifications_)
        Notifications::CancelAll();
    else
        ReminderNotifications();
}

void ManageNotifications::ReminderNotifications() {
    if (!Live() || DontSendNotifications_) return;
    const std::string title = Internationalization::Word("ReminderNotification1Title");
    const std::string body = Internationalization::Word("ReminderNotification1Body");
    // The days count from now, and the fixed ids replace the earlier reminders: a run on 1 May
    // sets 4, 8 and 31 May.
    for (const Reminder& r : kReminders)
        SendNewNotification(r.id, title, body, "paper", "paper_large", engine::Clock::DeviceNow().AddDays(r.days),
                            ReminderChanelId);
}

void ManageNotifications::SendNewNotification(int notificationId, const std::string& title,
                                              const std::string& message, const std::string& iconSmall,
                                              const std::string& iconLarge, engine::DateTime deliveryTime,
                                              const std::string& channelId) {
    if (!Live() || DontSendNotifications_) return;
    engine::os::Notifications::Cancel(notificationId);
    engine::os::LocalNotification n;
    n.Id = notificationId;
    n.Title = title;
    n.Text = message;
    n.SmallIcon = iconSmall;
    n.LargeIcon = iconLarge;
    n.FireTime = ToPlatformTime(deliveryTime);
    n.ChannelId = channelId;
    engine::os::Notifications::Schedule(std::move(n));
}

void ManageNotifications::CancelNotificationById(int notificationId) {
    engine::os::Notifications::Cancel(notificationId);
}

void ManageNotifications::SettingChanged(bool disableNotifications) {
    if (!Live() || DontSendNotifications_ == disableNotifications) return;
    // Stored before the calls below, because ReminderNotifications returns at once while the
    // switch still says off.
    DontSendNotifications_ = disableNotifications;
    if (disableNotifications) {
        engine::os::Notifications::CancelAll();
        return;
    }
    ReminderNotifications();
    // CancelAll took the record's own notifications as well, so the record is called to bring its
    // part up to date.
    if (DataStore::DataUser) DataStore::DataUser->UpdateFullEnergyNotification();
}

void ManageNotifications::SendNotification(const LocalNotification& n) {
    SendNewNotification(n.Id, n.Title, n.Text, n.SmallIcon, n.LargeIcon, n.FireTime, n.Channel);
}

engine::os::WallClock::time_point ManageNotifications::ToPlatformTime(engine::DateTime deviceTime) {
    // A local reading moves by the device's offset from UTC, taken from the device clock itself.
    engine::DateTime utc = deviceTime;
    // At UTC+2 a local 14:00 loses the two-hour offset and becomes 12:00 UTC; a reading of another
    // kind is used as it stands.
    if (deviceTime.Kind() == engine::DateTimeKind::Local)
        utc = deviceTime - (engine::Clock::DeviceNow() - engine::Clock::DeviceUtcNow());
    const std::int64_t ticksSinceEpoch = utc.Ticks() - kUnixEpochTicks;
    // A tick is 100 ns: one second past the epoch is 10,000,000 ticks, which the ratio turns into
    // 1 s.
    return engine::os::WallClock::time_point(std::chrono::duration_cast<engine::os::WallClock::duration>(
        std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>(ticksSinceEpoch)));
}
