// The notification manager on the recorded platform, with moved clocks.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "game/economy/ManageNotifications.h"
#include "game/frontend/SettingsScreen.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

using engine::os::Notifications;

// Moves time by hand and reads what the manager leaves on the recorded platform. A manager does
// nothing until its Update calls add up to two seconds, then sets up the channels and the three
// reminders, so the tests call Update before they look. The user record reaches the manager
// without being handed it: UpdateFullEnergyNotification and the settings switch both change what
// is scheduled. Ids tell the notifications apart: 100 to 102 are the reminders and 104 is the one
// for full energy.
class NotificationsTest : public EconomyTest {
protected:
    std::vector<int> ScheduledIds() const {
        std::vector<int> ids;
        for (const auto& n : Notifications::Scheduled()) ids.push_back(n.Id);
        return ids;
    }
};

TEST_F(NotificationsTest, TwoSecondsAfterStartChannelsAndTheThreeRemindersAreSet) {
    engine::Clock::SetDeviceTimeForTesting(kNow + engine::TimeSpan::FromDays(40));  // the player moved the clock
    ManageNotifications manager;
    // 1.9 seconds is still too early and 1.9 + 0.2 is past the mark, so the time is added up over
    // calls.
    manager.Update(1.9f);
    EXPECT_FALSE(manager.Initialised());
    EXPECT_TRUE(Notifications::Channels().empty());
    manager.Update(0.2f);
    ASSERT_TRUE(manager.Initialised());

    const auto& channels = Notifications::Channels();
    ASSERT_EQ(channels.size(), 4u);
    EXPECT_EQ(channels[0].Id, "TrainingChannel");
    EXPECT_EQ(channels[0].Importance, 4);
    EXPECT_EQ(channels[1].Name, "Call to arms");
    EXPECT_EQ(channels[2].Description, "Rewards notifications");
    EXPECT_EQ(channels[3].Id, "ReminderChannel");
    EXPECT_EQ(channels[3].Importance, 3);

    const struct {
        int id;
        long long days;
    } reminders[] = {{100, 3}, {101, 7}, {102, 30}};
    for (const auto& r : reminders) {
        SCOPED_TRACE(r.id);
        const auto* n = Notifications::FindScheduled(r.id);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->Title, "ReminderNotification1Title");
        EXPECT_EQ(n->Text, "ReminderNotification1Body");
        EXPECT_EQ(n->SmallIcon, "paper");
        EXPECT_EQ(n->LargeIcon, "paper_large");
        EXPECT_EQ(n->ChannelId, "ReminderChannel");
        // Three days are 3 * 24 * 60 = 4320 minutes. With the device clock 40 days ahead, times
        // counted from another clock would be far off.
        EXPECT_EQ(MinutesAhead(*n), r.days * 24 * 60);  // from the device clock
    }
}

TEST_F(NotificationsTest, TheSettingOffAtStartCancelsEverythingAndSendsNothing) {
    // Scheduled before the manager exists, as if left from an earlier run; the start has to remove
    // it too.
    Notifications::Schedule({.Id = 1, .FireTime = PlatformNow() + std::chrono::hours(1)});
    user().DisableNotifications = true;
    ManageNotifications manager;
    manager.Update(2.f);
    EXPECT_TRUE(Notifications::Scheduled().empty());
    manager.SendNewNotification(2, "t", "b", "rewards", "icon_large", engine::Clock::DeviceNow().AddHours(1),
                                "RewardsChannel");
    // Energy 3 would normally schedule a reminder, so the empty list shows that the setting also
    // holds for calls coming from the record.
    user().Energy = 3;
    user().UpdateFullEnergyNotification();
    EXPECT_TRUE(Notifications::Scheduled().empty());
}

// The settings screen's switch reaches the manager at once.
TEST_F(NotificationsTest, TheSwitchIsFollowedAtOnce) {
    engine::test::World w;
    engine::Clock::SetForTesting(kNow);
    ManageNotifications manager;
    manager.Update(2.f);
    user().Energy = 10;
    user().UpdateFullEnergyNotification();
    // Ids in the order they were scheduled: the three reminders at the start, then the energy one.
    EXPECT_EQ(ScheduledIds(), (std::vector<int>{100, 101, 102, 104}));

    auto& settings = w.Create("Settings").AddComponent<Settings>();
    settings.SetNotifications(false);
    // The switch does three things in the one call: the manager stops sending, the record is saved
    // and what was pending is cancelled.
    EXPECT_TRUE(manager.DontSendNotifications());
    EXPECT_TRUE(Reloaded().DisableNotifications);
    EXPECT_TRUE(Notifications::Scheduled().empty());
    user().UpdateFullEnergyNotification();
    EXPECT_TRUE(Notifications::Scheduled().empty());

    settings.SetNotifications(true);
    EXPECT_FALSE(Reloaded().DisableNotifications);
    // Nothing but the switch is called in between, so turning it on brings back the energy
    // reminder as well as the three fixed ones.
    EXPECT_EQ(ScheduledIds(), (std::vector<int>{100, 101, 102, 104}));
}

TEST_F(NotificationsTest, ASecondManagerRegistersAndSchedulesNothing) {
    // Stays alive through the test and remains the instance; the second manager finds it there and
    // is not live.
    ManageNotifications first;
    first.Update(2.f);
    // Empties the platform of what the first manager set, so anything found later would come from
    // the second. The clock is handed over again after the reset.
    Notifications::Reset();
    Notifications::SetClock([] { return PlatformNow(); });
    ManageNotifications second;
    EXPECT_FALSE(second.Live());
    second.Update(5.f);
    second.InitNotificationsManager();
    second.SendNewNotification(7, "t", "b", "s", "l", engine::Clock::DeviceNow(), "ReminderChannel");
    EXPECT_TRUE(Notifications::Channels().empty());
    EXPECT_TRUE(Notifications::Scheduled().empty());
    EXPECT_EQ(ManageNotifications::ManageNotificationsInstance(), &first);
}

TEST_F(NotificationsTest, ASendReplacesTheIdAndCancelWorksWhateverTheSetting) {
    ManageNotifications manager;
    manager.Update(2.f);
    manager.SendNewNotification(2, "a", "b", "rewards", "icon_large", engine::Clock::DeviceNow().AddHours(1),
                                "RewardsChannel");
    manager.SendNewNotification(2, "c", "d", "rewards", "icon_large", engine::Clock::DeviceNow().AddHours(5),
                                "RewardsChannel");
    // One entry for id 2 after two sends: the later one replaces title and time, and 5 hours are
    // 300 minutes.
    ASSERT_EQ(ScheduledIds(), (std::vector<int>{100, 101, 102, 2}));
    EXPECT_EQ(Notifications::FindScheduled(2)->Title, "c");
    EXPECT_EQ(MinutesAhead(*Notifications::FindScheduled(2)), 300);

    manager.SettingChanged(true);
    // Put on the platform directly, past the manager, so that there is something to cancel after
    // the setting has changed.
    Notifications::Schedule({.Id = 2, .FireTime = PlatformNow() + std::chrono::hours(1)});
    manager.CancelNotificationById(2);
    EXPECT_EQ(Notifications::FindScheduled(2), nullptr);
}

TEST_F(NotificationsTest, TheEnergyReminderGoesThroughTheRecords) {
    ManageNotifications manager;
    manager.Update(2.f);
    // Energy fills to 15 at 6 minutes a point: from 0 that is 15 * 6 = 90, from 14 it is 6. The
    // order matters: 14 leaves a reminder pending, so finding none at 15 shows that it was
    // cancelled and not just left unscheduled. 16, above the limit, must not give a negative time.
    const struct {
        int energy;
        long long minutes;  // -1: none pending
    } cases[] = {{0, 90}, {14, 6}, {15, -1}, {16, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.energy);
        user().Energy = c.energy;
        user().UpdateFullEnergyNotification();
        const auto* n = Notifications::FindScheduled(104);
        if (c.minutes < 0) {
            EXPECT_EQ(n, nullptr);
            continue;
        }
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(MinutesAhead(*n), c.minutes);
        EXPECT_EQ(n->SmallIcon, "meat_small");
        EXPECT_EQ(n->LargeIcon, "meat_large");
        EXPECT_EQ(n->Title, "ReminderNotification2Title");
    }
}

}  // namespace
