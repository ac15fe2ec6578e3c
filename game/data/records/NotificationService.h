#pragma once
// What the player records need of local notifications: the platform's cancel and send, and
// whether the notification manager runs and lets notifications through. The live features
// install their manager here; until one is installed nothing is scheduled.

#include <string>

#include "engine/io/DateTime.h"

struct LocalNotification {
    int Id = 0;
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    std::string Channel;
    engine::DateTime FireTime;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;

    // The notification manager has started.
    virtual bool ManagerRunning() const { return false; }
    // The player switched local notifications off.
    virtual bool DontSendNotifications() const { return false; }
    virtual void CancelNotification(int /*id*/) {}
    virtual void SendNotification(const LocalNotification& /*notification*/) {}
    // The settings screen switched notifications off (true) or on.
    virtual void SettingChanged(bool /*disableNotifications*/) {}

    // Never null: a service that schedules nothing until one is installed.
    static NotificationService& Current();
    // Null puts the do-nothing service back.
    static void Install(NotificationService* service);
};
