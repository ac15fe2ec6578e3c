/*
 * Checks calls scheduled by name on a component: delays, repeats, cancelling, and what happens
 * when the component dies or time stands still. Ticker registers its methods in Awake, so names
 * resolve as soon as it is added, and each test advances a simulated clock and counts the calls
 * that landed.
 */
#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"

namespace {

struct Ticker : engine::Component {
    std::vector<float> at;
    int plain = 0;
    void Awake() override {
        RegisterMethod("Tick", [this] { at.push_back(engine::Time::TimeSinceStart()); });
        RegisterMethod("Plain", [this] { ++plain; });
    }
};

TEST(Invoke, RepeatsAfterFirstDelayThenEveryPeriod) {
    engine::test::World w;
    auto& t = w.Create("t").AddComponent<Ticker>();
    // Due at 5 and then at 15 seconds; the checks sit at 4.9, 5.1 and 15.1.
    t.InvokeRepeating("Tick", 5.f, 10.f);
    EXPECT_TRUE(t.IsInvoking("Tick"));
    w.Advance(4.9f);
    EXPECT_TRUE(t.at.empty());
    w.Advance(0.2f);
    ASSERT_EQ(t.at.size(), 1u);
    w.Advance(10.f);
    ASSERT_EQ(t.at.size(), 2u);
    // Calls land on frames, so the gap can differ slightly from the period.
    EXPECT_NEAR(t.at[1] - t.at[0], 10.f, 0.02f);
    t.CancelInvoke("Tick");
    EXPECT_FALSE(t.IsInvoking("Tick"));
    w.Advance(20.f);
    EXPECT_EQ(t.at.size(), 2u);
}

TEST(Invoke, CancellingOneNameKeepsEveryOtherInvokeOfTheComponent) {
    engine::test::World w;
    auto& t = w.Create("t").AddComponent<Ticker>();
    // Interleaved, so that each cancelled entry has others on both sides of it in the list.
    for (const char* name : {"Plain", "Tick", "Plain", "Plain", "Tick", "Plain"}) t.Invoke(name, 1.f);
    t.CancelInvoke("Plain");
    EXPECT_FALSE(t.IsInvoking("Plain"));
    EXPECT_TRUE(t.IsInvoking("Tick"));
    w.Advance(1.5f);
    EXPECT_EQ(t.plain, 0);
    EXPECT_EQ(t.at.size(), 2u);
    t.Invoke("Tick", 1.f);
    t.Invoke("Plain", 1.f);
    // Without a name, this cancels everything pending on the component.
    t.CancelInvoke();
    w.Advance(2.f);
    EXPECT_EQ(t.plain, 0);
    EXPECT_EQ(t.at.size(), 2u);
}

TEST(Invoke, OnceByNameCancelsAndDiesWithItsComponent) {
    engine::test::World w;
    auto& t = w.Create("t").AddComponent<Ticker>();
    t.Invoke("Plain", 1.f);
    t.Invoke("Plain", 2.f);
    w.Advance(1.5f);
    EXPECT_EQ(t.plain, 1);
    EXPECT_TRUE(t.IsInvoking("Plain"));
    w.Advance(1.f);
    EXPECT_EQ(t.plain, 2);
    EXPECT_FALSE(t.IsInvoking());

    t.InvokeRepeating("Plain", 0.5f, 0.5f);
    // Destroyed outside a frame, so it is gone at once with its repeat still pending.
    engine::Destroy(&t.gameObject());
    w.Advance(3.f);  // no call into the freed component
}

TEST(Invoke, UnknownMethodIsAnErrorAndTimeScaleZeroHoldsInvokes) {
    engine::test::World w;
    auto& t = w.Create("t").AddComponent<Ticker>();
    t.Invoke("Missing", 1.f);
    EXPECT_TRUE(w.Logged("Missing"));
    engine::Time::SetTimeScale(0.f);
    t.Invoke("Plain", 0.5f);
    w.Advance(2.f);
    EXPECT_EQ(t.plain, 0);
    engine::Time::SetTimeScale(1.f);
    // The call was held, not lost: two seconds at scale zero count for nothing, so its full 0.5
    // seconds still had to pass.
    w.Advance(0.6f);
    EXPECT_EQ(t.plain, 1);
}

TEST(Invoke, AnInvokeCanCancelItselfAndStartAnother) {
    engine::test::World w;
    auto& t = w.Create("t").AddComponent<Ticker>();
    int n = 0;
    t.InvokeRepeating("Self", 0.1f, 0.1f, [&] {
        if (++n == 3) {
            // Cancels the entry that is running now. The calls come at about 0.1, 0.2 and 0.3
            // seconds, and the rest of the second would show any further one.
            t.CancelInvoke("Self");
            t.Invoke("Plain", 0.1f);
        }
    });
    w.Advance(1.f);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(t.plain, 1);
}

}  // namespace
