// The Bazaar's refresh countdown on a stepped device clock: the wait after a draw, its end, a
// restart of the game mid-wait, the device clock moved either way, a corrupt stored start, the
// hours part kept by the screen until its key exists, and one poll however often it restarts.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TestWorld.h"
#include "engine/io/Clock.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Text.h"
#include "game/economy/RefreshButtonTimer.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

// Steps two clocks: the device clock, from which the timer works out the rest of a wait, and the
// world's frames, which run its poll. Preferences are static and shared by the tests, so both ends
// of a test reset them.
class RefreshTimerTest : public EconomyTest {
protected:
    RefreshTimerTest() { engine::Preferences::ResetForTesting(); }
    ~RefreshTimerTest() override { engine::Preferences::ResetForTesting(); }

    // A countdown as the Bazaar places it, with the screen's own wait, after its first poll.
    RefreshButtonTimer& Timer(int screenMinutes = RefreshButtonTimer::kWaitMinutes, int screenHours = 0) {
        engine::GameObject& g = w.Create("Redraw");
        engine::GameObject& waiting = w.Create("FreeRedrawIn", &g);
        engine::GameObject& label = w.Create("RemainingTime", &waiting);
        engine::GameObject& free = w.Create("FreeRefreshButton", &g);
        auto& t = g.AddComponent<RefreshButtonTimer>();
        t.RemainingTime = &label.AddComponent<engine::ui::Text>();
        t.ComponentToActivate = &free;
        t.RemainingTimeGameObject = &waiting;
        t.TimeToActivateMin = screenMinutes;
        t.TimeToActivateHours = screenHours;
        // The first poll must come after the fields above are set, since it switches the two
        // objects and writes the label through them.
        w.Frame();
        return t;
    }
    static std::string Shown(RefreshButtonTimer& t) {
        // A question mark means both objects are hidden. It equals none of the expected texts, so
        // a half-made switch fails the test.
        if (!t.RemainingTimeGameObject.get()->ActiveSelf()) return t.ComponentToActivate.get()->ActiveSelf() ? "over" : "?";
        return t.RemainingTime.get()->GetText();
    }
    // Moves both clocks and lets the poll see it.
    void Pass(engine::TimeSpan t) {
        Advance(t);
        w.Advance(0.1f);
    }

    engine::test::World w;
};

TEST_F(RefreshTimerTest, ADrawStartsFifteenMinutesThatEndAtTheFirstPollAfterThem) {
    RefreshButtonTimer& t = Timer();
    EXPECT_EQ(Shown(t), "over") << "no draw yet";
    t.StartTimer();
    w.Frame();
    EXPECT_EQ(Shown(t), "00:15:00");
    EXPECT_TRUE(t.Waiting());
    // 899 of the 900 seconds pass, leaving 00:00:01. The next second brings the rest to exactly
    // zero, which already counts as over.
    Pass(engine::TimeSpan::FromSeconds(14 * 60 + 59));
    EXPECT_EQ(Shown(t), "00:00:01");
    Pass(engine::TimeSpan::FromSeconds(1));
    EXPECT_EQ(Shown(t), "over");
    EXPECT_FALSE(t.Waiting());
    EXPECT_EQ(engine::Preferences::GetInt("TimeToActivateMinShop"), 15);
}

TEST_F(RefreshTimerTest, ARestartMidWaitResumesFromTheStoredStartAndMinutes) {
    Timer().StartTimer();
    Pass(engine::TimeSpan::FromMinutes(5));
    engine::Preferences::ResetForTesting();
    // Built with 0 minutes, so the 10 left (15 less the 5 passed) can come only from what the
    // first timer stored. The reset before it therefore stands for a restart, not for erased
    // preferences.
    RefreshButtonTimer& again = Timer(0);
    EXPECT_EQ(Shown(again), "00:10:00");
}

TEST_F(RefreshTimerTest, TheDeviceClockMovedForwardEndsTheWaitAndMovedBackLengthensIt) {
    RefreshButtonTimer& t = Timer();
    t.StartTimer();
    engine::Clock::SetDeviceTimeForTesting(kNow + engine::TimeSpan::FromHours(1));
    w.Advance(0.1f);
    EXPECT_EQ(Shown(t), "over");
    // The start stays at kNow, so two days earlier the rest is 48 hours plus the 15 minutes. A
    // wait that already read as over comes back, because the poll works from the stored start.
    engine::Clock::SetDeviceTimeForTesting(kNow - engine::TimeSpan::FromDays(2));
    w.Advance(0.1f);
    EXPECT_EQ(Shown(t), "48:15:00") << "a rest of days reads in total hours";
}

TEST_F(RefreshTimerTest, ACorruptStoredStartMeansTheWaitIsOver) {
    for (const char* text : {"garbage", "", "12abc", "99999999999999999999999"}) {
        SCOPED_TRACE(text);
        // Stored before the timer is built, as its first poll reads it.
        engine::Preferences::SetString("TrainingTimeShop", text);
        RefreshButtonTimer& t = Timer();
        EXPECT_EQ(Shown(t), "over");
    }
    EXPECT_EQ(RefreshButtonTimer::Decode(RefreshButtonTimer::Encode(kNow)), kNow) << "the stored form is lossless";
}

TEST_F(RefreshTimerTest, TheHoursPartIsTheScreensUntilItsKeyExists) {
    RefreshButtonTimer& t = Timer(15, 1);
    t.StartTimer();
    w.Frame();
    EXPECT_EQ(Shown(t), "01:15:00");
    // A stored 0 differs from a missing key: once the key exists, it wins over the screen's one
    // hour.
    engine::Preferences::SetInt("TimeToActivateHoursShop", 0);
    t.StartTimer();
    w.Frame();
    EXPECT_EQ(Shown(t), "00:15:00");
}

TEST_F(RefreshTimerTest, RestartingTwiceLeavesOnePoll) {
    // The scheduler is shared, so the count is compared with what already ran.
    const std::size_t before = engine::Scheduler::Get().RunningCount();
    RefreshButtonTimer& t = Timer();
    EXPECT_EQ(engine::Scheduler::Get().RunningCount(), before + 1);
    t.StartTimer();
    t.StartTimer();
    w.Frame();
    EXPECT_EQ(engine::Scheduler::Get().RunningCount(), before + 1);
}

}  // namespace
