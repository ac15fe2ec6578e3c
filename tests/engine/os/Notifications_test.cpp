/*
 * Follows local notifications from being scheduled to being shown and cancelled. The fixture
 * supplies the clock and the launcher, so time moves when a test changes now, and the desktop
 * command is recorded instead of run. Notifications keeps its state outside the fixture, which is
 * why it is reset before and after each test. A due notification is shown at the next poll, by a
 * world frame or a direct Poll.
 */
#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "engine/os/Notifications.h"
#include "engine/os/Process.h"

using namespace engine;
using namespace engine::os;
using namespace std::chrono_literals;

namespace {

class Notify : public ::testing::Test {
protected:
    void SetUp() override {
        Notifications::Reset();
        // The clock reads the fixture's now at each call, so a test moves time by adding to it.
        Notifications::SetClock([this] { return now; });
        SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        Notifications::SetPresenter(std::make_unique<DesktopNotifier>());
        Notifications::RegisterChannel({"TrainingChannel", "Training", "Training notifications", 4});
        Notifications::RegisterChannel({"ReminderChannel", "Reminder", "Reminder notifications", 3});
    }
    void TearDown() override {
        SetLauncher(nullptr);
        Notifications::Reset();
    }
    // The fire time is fixed from now at the moment of this call; moving the clock later does not
    // shift it.
    LocalNotification Make(int id, std::chrono::seconds in, std::string title = "Title") {
        return {id, std::move(title), "Body", "train_small", "icon_large", now + in, "TrainingChannel"};
    }
    WallClock::time_point now = WallClock::time_point{} + 1000h;
    std::vector<std::vector<std::string>> launched;
    test::World w;
};

}  // namespace

TEST_F(Notify, ScheduleReplaceAndCancelById) {
    Notifications::Schedule(Make(1, 60s, "Training ends"));
    Notifications::Schedule(Make(100, 3 * 24h));
    Notifications::Schedule(Make(1, 120s, "Training ends later"));  // same id replaces
    ASSERT_EQ(Notifications::Scheduled().size(), 2u);
    EXPECT_EQ(Notifications::FindScheduled(1)->Title, "Training ends later");
    EXPECT_EQ(Notifications::FindScheduled(1)->FireTime, now + 120s);

    Notifications::Cancel(100);
    Notifications::Cancel(555);  // nothing there: nothing happens
    EXPECT_EQ(Notifications::FindScheduled(100), nullptr);
    EXPECT_EQ(Notifications::Scheduled().size(), 1u);
    EXPECT_EQ(Notifications::Channels().size(), 2u);
    EXPECT_EQ(Notifications::FindChannel("TrainingChannel")->Importance, 4);
}

TEST_F(Notify, DueNotificationsAreShownThroughTheDesktopAndCanBeCancelledAfterwards) {
    // The title starts with a dash and holds shell syntax, so it would do harm as an option or in
    // a shell. It is scheduled first but due at 60 s, after the other's 30 s, and so it is the
    // second launch.
    Notifications::Schedule(Make(1, 60s, "-rf ends; $(now)"));
    Notifications::Schedule(Make(2, 30s));
    w.Frame();
    EXPECT_TRUE(launched.empty());

    now += 61s;
    w.Frame();  // the runtime polls once a frame
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0].back(), "Body");
    // The text reaches the program as plain arguments after "--", never through a shell.
    EXPECT_EQ(launched[1], (std::vector<std::string>{"notify-send", "--app-name=Cindervault", "--urgency=normal", "--",
                                                     "-rf ends; $(now)", "Body"}));
    EXPECT_TRUE(Notifications::Scheduled().empty());
    ASSERT_EQ(Notifications::Displayed().size(), 2u);

    Notifications::Cancel(1);
    EXPECT_EQ(Notifications::FindDisplayed(1), nullptr);
    // Gives CancelAllDisplayed a scheduled entry that it has to leave alone.
    Notifications::Schedule(Make(3, 10s));
    Notifications::CancelAllDisplayed();  // scheduled ones stay
    EXPECT_TRUE(Notifications::Displayed().empty());
    EXPECT_EQ(Notifications::Scheduled().size(), 1u);
    Notifications::CancelAll();
    EXPECT_TRUE(Notifications::Scheduled().empty());
}

TEST_F(Notify, WithoutAPresenterNotificationsAreOnlyRecorded) {
    Notifications::SetPresenter(nullptr);
    // A delay of zero makes the fire time equal to now, which already counts as due.
    Notifications::Schedule(Make(104, 0s));
    Notifications::Poll();
    EXPECT_NE(Notifications::FindDisplayed(104), nullptr);
    EXPECT_TRUE(launched.empty());
}
