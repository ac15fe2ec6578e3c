#pragma once
// The one manager of the app's local notifications over the platform service. The first manager
// of the process is the live one and serves the player records' reminders; later copies stay
// inert (they register and schedule nothing). Two seconds after it starts it clears the shown
// notifications, registers the four channels and either cancels everything (notifications
// switched off) or schedules the three come-back reminders. It follows the settings switch at
// once: off cancels every notification of the app, on schedules the reminders again.

#include <string>

#include "engine/io/DateTime.h"
#include "engine/os/Notifications.h"
#include "game/data/records/NotificationService.h"

class ManageNotifications : public NotificationService {
public:
    static constexpr const char* TrainingChanelId = "TrainingChannel";
    static constexpr const char* CallToArmsChanelId = "CallToArmsChannel";
    static constexpr const char* RewardsChanelId = "RewardsChannel";
    static constexpr const char* ReminderChanelId = "ReminderChannel";
    static constexpr float kInitDelaySeconds = 2.f;

    // Takes the player's switch from the records installed now.
    ManageNotifications();
    ~ManageNotifications() override;
    ManageNotifications(const ManageNotifications&) = delete;
    ManageNotifications& operator=(const ManageNotifications&) = delete;

    static ManageNotifications* ManageNotificationsInstance();
    bool Live() const { return ManageNotificationsInstance() == this; }

    // Steps the start-up delay; the initialisation runs once, 2 s after the first update.
    void Update(float deltaSeconds);
    void InitNotificationsManager();
    void ReminderNotifications();

    void SendNewNotification(int notificationId, const std::string& title, const std::string& message,
                             const std::string& iconSmall, const std::string& iconLarge,
                             engine::DateTime deliveryTime, const std::string& channelId);
    void CancelNotificationById(int notificationId);

    // The settings screen switched notifications off (true) or on.
    void SettingChanged(bool disableNotifications) override;

    bool Initialised() const { return initialised_; }

    // The platform's moment of a device-clock reading (local or UTC).
    static engine::os::WallClock::time_point ToPlatformTime(engine::DateTime deviceTime);

    // NotificationService
    bool ManagerRunning() const override { return Live(); }
    bool DontSendNotifications() const override { return DontSendNotifications_; }
    void CancelNotification(int id) override { CancelNotificationById(id); }
    void SendNotification(const LocalNotification& n) override;

private:
    bool DontSendNotifications_ = false;
    bool initialised_ = false;
    float sinceStart_ = 0.f;
};

// NotificationsUseExample: a component without fields or behaviour.
class NotificationsUseExample {};
