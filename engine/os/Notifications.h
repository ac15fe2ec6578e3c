#pragma once
// Local notifications: channels, notifications scheduled under explicit ids for a delivery time,
// cancelled by id (scheduled or already shown), a new one replacing an old one of the same id.
// Every notification is recorded, so the game and tests can read what is scheduled and shown;
// when one falls due it is shown through the presenter, which on a desktop is the desktop's
// notification service (when there is one).

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::os {

using WallClock = std::chrono::system_clock;

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    int Importance = 3;  // 3 default, 4 high
};

struct LocalNotification {
    int Id = 0;
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    WallClock::time_point FireTime;
    std::string ChannelId;
};

class NotificationPresenter {
public:
    virtual ~NotificationPresenter() = default;
    virtual void Show(const LocalNotification& n, const NotificationChannel* channel) = 0;
};

// Shows notifications with the desktop's "notify-send" (skipped when it is not installed).
class DesktopNotifier : public NotificationPresenter {
public:
    void Show(const LocalNotification& n, const NotificationChannel* channel) override;
    // The argument vector that shows `n`.
    static std::vector<std::string> Command(const LocalNotification& n, const NotificationChannel* channel);
};

class Notifications {
public:
    static void RegisterChannel(NotificationChannel channel);  // a second registration updates it
    static const std::vector<NotificationChannel>& Channels();
    static const NotificationChannel* FindChannel(const std::string& id);

    static void Schedule(LocalNotification n);
    static void Cancel(int id);
    static void CancelAll();
    static void CancelAllDisplayed();

    static const std::vector<LocalNotification>& Scheduled();
    static const std::vector<LocalNotification>& Displayed();
    static const LocalNotification* FindScheduled(int id);
    static const LocalNotification* FindDisplayed(int id);

    // Shows what has fallen due; the runtime calls it every frame once something is scheduled.
    static void Poll();

    static WallClock::time_point Now();
    static void SetClock(std::function<WallClock::time_point()> clock);  // null: the system clock
    // Null presenter: record only. The default is the desktop's in a process with graphics.
    static void SetPresenter(std::unique_ptr<NotificationPresenter> presenter);
    // Forgets channels, notifications, clock and presenter.
    static void Reset();
};

}  // namespace engine::os
