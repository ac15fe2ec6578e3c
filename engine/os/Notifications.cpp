/*
 * Keeps scheduled and displayed notifications in one process-wide state and moves each from the
 * first list to the second when its time comes. Schedule hooks Poll into the end of the frame;
 * Poll takes out what is due, hands it to the presenter if there is one, and records it as
 * displayed. The clock and presenter can be replaced, which lets the same path run without real
 * time or a desktop. Nothing here takes a lock, so calls must not overlap across threads.
 */
#include "engine/os/Notifications.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/os/Process.h"

namespace engine::os {
namespace {

struct NotificationState {
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> scheduled;
    std::vector<LocalNotification> displayed;
    std::function<WallClock::time_point()> clock;
    std::unique_ptr<NotificationPresenter> presenter;
    bool presenterChosen = false;
    bool hooked = false;
};

NotificationState& N() {
    static NotificationState n;
    return n;
}

// Picks the default on first need, not at start-up. The separate flag tells "not chosen yet" from
// a deliberate null, which means record only; batch mode ends up with that null too.
NotificationPresenter* Presenter() {
    auto& n = N();
    if (!n.presenterChosen) {
        n.presenterChosen = true;
        if (!Application::IsBatchMode()) n.presenter = std::make_unique<DesktopNotifier>();
    }
    return n.presenter.get();
}

void EraseId(std::vector<LocalNotification>& list, int id) {
    std::erase_if(list, [id](const LocalNotification& n) { return n.Id == id; });
}

const LocalNotification* FindIn(const std::vector<LocalNotification>& list, int id) {
    for (const auto& n : list)
        if (n.Id == id) return &n;
    return nullptr;
}

}  // namespace

std::vector<std::string> DesktopNotifier::Command(const LocalNotification& n, const NotificationChannel* channel) {
    // A notification without a known channel counts as importance 3, hence "normal"; 5 and above
    // is "critical", below 3 is "low".
    int importance = channel ? channel->Importance : 3;
    std::vector<std::string> argv = {"notify-send", "--app-name=Cindervault",
                                     std::string("--urgency=") + (importance >= 5 ? "critical" : importance >= 3 ? "normal" : "low")};
    std::error_code ec;
    // The error code overload makes a failed lookup drop the icon instead of throwing.
    if (!n.LargeIcon.empty() && std::filesystem::path(n.LargeIcon).is_absolute() && std::filesystem::exists(n.LargeIcon, ec))
        argv.push_back("--icon=" + n.LargeIcon);
    // Everything after "--" is text, even a title that begins with a dash.
    argv.push_back("--");
    argv.push_back(n.Title);
    argv.push_back(n.Text);
    return argv;
}

void DesktopNotifier::Show(const LocalNotification& n, const NotificationChannel* channel) {
    Launch(Command(n, channel));
}

void Notifications::RegisterChannel(NotificationChannel channel) {
    for (auto& c : N().channels) {
        if (c.Id == channel.Id) {
            // Replacing in place keeps the channel's position in the list.
            c = std::move(channel);
            return;
        }
    }
    N().channels.push_back(std::move(channel));
}

const std::vector<NotificationChannel>& Notifications::Channels() { return N().channels; }

const NotificationChannel* Notifications::FindChannel(const std::string& id) {
    for (const auto& c : N().channels)
        if (c.Id == id) return &c;
    return nullptr;
}

void Notifications::Schedule(LocalNotification n) {
    // Clears the id from both lists, so rescheduling a notification already shown also removes its
    // displayed record.
    Cancel(n.Id);
    N().scheduled.push_back(std::move(n));
    if (!N().hooked) {
        N().hooked = true;
        Runtime::Get().AddHook(FramePhase::FrameEnd, [] { Poll(); }, 100);
    }
}

void Notifications::Cancel(int id) {
    EraseId(N().scheduled, id);
    EraseId(N().displayed, id);
}

void Notifications::CancelAll() {
    N().scheduled.clear();
    N().displayed.clear();
}

void Notifications::CancelAllDisplayed() { N().displayed.clear(); }

const std::vector<LocalNotification>& Notifications::Scheduled() { return N().scheduled; }
const std::vector<LocalNotification>& Notifications::Displayed() { return N().displayed; }
const LocalNotification* Notifications::FindScheduled(int id) { return FindIn(N().scheduled, id); }
const LocalNotification* Notifications::FindDisplayed(int id) { return FindIn(N().displayed, id); }

void Notifications::Poll() {
    auto& n = N();
    if (n.scheduled.empty()) return;
    WallClock::time_point now = Now();
    std::vector<LocalNotification> due;
    // Everything due leaves the schedule before anything is shown, so a presenter that schedules
    // or cancels does not disturb this pass. A fire time equal to now counts as due.
    std::erase_if(n.scheduled, [&](const LocalNotification& x) {
        if (x.FireTime > now) return false;
        due.push_back(x);
        return true;
    });
    // Late polls still show the earliest first, and equal times keep the order in which they were
    // scheduled.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.FireTime < b.FireTime; });
    for (auto& x : due) {
        if (NotificationPresenter* p = Presenter()) p->Show(x, FindChannel(x.ChannelId));
        EraseId(n.displayed, x.Id);
        n.displayed.push_back(std::move(x));
    }
}

WallClock::time_point Notifications::Now() { return N().clock ? N().clock() : WallClock::now(); }

void Notifications::SetClock(std::function<WallClock::time_point()> clock) { N().clock = std::move(clock); }

void Notifications::SetPresenter(std::unique_ptr<NotificationPresenter> presenter) {
    N().presenter = std::move(presenter);
    // Marks even a null presenter as chosen, or the next due notification would bring in the
    // default.
    N().presenterChosen = true;
}

void Notifications::Reset() {
    // The frame hook outlives the reset, so its flag is carried over; otherwise the next Schedule
    // would add a second one.
    bool hooked = N().hooked;
    N() = NotificationState{};
    N().hooked = hooked;
}

}  // namespace engine::os
