/*
 * Checks which objects hear of a trigger contact, when, and how often. Each object carries a log
 * that collects lines such as "enter Walker", and the tests step frames and compare whole logs.
 * Disabling, deactivating or destroying one side ends a contact at once, without another frame.
 * Two helper components change the entering object from inside the enter callback, so that a
 * contact ends while it is still being reported.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsKit.h"

using namespace engine;
using namespace physics_test;

namespace {

using Events = std::vector<std::string>;

struct Pair {
    GameObject* zone;
    GameObject* walker;
    TriggerLog* zoneLog;
    TriggerLog* walkerLog;
};

// The radii are 1 and 0.5, so the two touch while their centres are less than 1.5 apart; a start
// at x 0.5 makes the first frame report the contact.
Pair MakePair(test::World& w, const Vector3& walkerAt) {
    GameObject& zone = Place(w, "Zone", {0, 0, 0});
    Sphere(zone, 1.f, true);
    GameObject& walker = Place(w, "Walker", walkerAt);
    Sphere(walker, 0.5f);
    return Pair{&zone, &walker, &zone.AddComponent<TriggerLog>(), &walker.AddComponent<TriggerLog>()};
}

TEST(Triggers, AContactIsReportedOnceOnEnterAndOnceOnExitToBothObjects) {
    test::World w;
    Pair p = MakePair(w, {-5.1f, 0, 0});
    int enteredAt = -1;
    // Step 14 puts the walker at x -1.6, still clear, and step 15 at -1.35, inside; step 26 is at
    // 1.4 and step 27 at 1.65, out again. No step lands on 1.5 itself, where rounding would
    // decide.
    for (int step = 0; step <= 40; ++step) {
        p.walker->transform().SetPosition({-5.1f + 0.25f * static_cast<float>(step), 0, 0});
        w.Frame(0.02f);
        if (enteredAt < 0 && !p.zoneLog->events.empty()) enteredAt = step;
        if (step == 20) {
            EXPECT_EQ(p.zoneLog->events, Events{"enter Walker"}) << "still inside: nothing more";
        }
    }
    EXPECT_EQ(enteredAt, 15) << "the first step with the spheres closer than 1.5";
    EXPECT_EQ(p.zoneLog->events, (Events{"enter Walker", "exit Walker"}));
    EXPECT_EQ(p.walkerLog->events, (Events{"enter Zone", "exit Zone"}));
}

TEST(Triggers, DisablingEndsTheContactAndEnablingStartsItAgain) {
    test::World w;
    Pair p = MakePair(w, {0.5f, 0, 0});
    w.Frame(0.02f);
    ASSERT_EQ(p.zoneLog->events, Events{"enter Walker"});
    p.walker->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(p.zoneLog->events, (Events{"enter Walker", "exit Walker"}));
    EXPECT_EQ(p.walkerLog->events, (Events{"enter Zone", "exit Zone"})) << "its object is still active";
    // The collider stays off for these frames, so an exit sent a second time would show in the
    // count.
    w.Frames(3, 0.02f);
    EXPECT_EQ(p.zoneLog->events.size(), 2u);
    p.walker->GetComponent<Collider>()->SetEnabled(true);
    w.Frame(0.02f);
    EXPECT_EQ(p.zoneLog->events, (Events{"enter Walker", "exit Walker", "enter Walker"}));
    p.zone->SetActive(false);
    EXPECT_EQ(p.walkerLog->events, (Events{"enter Zone", "exit Zone", "enter Zone", "exit Zone"}));
    EXPECT_EQ(p.zoneLog->events.size(), 3u) << "an inactive object hears nothing";
}

TEST(Triggers, DestroyingOneSideSendsTheOtherOneExit) {
    test::World w;
    Pair p = MakePair(w, {0.5f, 0, 0});
    w.Frame(0.02f);
    Destroy(p.walker);
    EXPECT_EQ(p.zoneLog->events, (Events{"enter Walker", "exit Walker"}));
    w.Frames(3, 0.02f);
    EXPECT_EQ(p.zoneLog->events.size(), 2u);
}

TEST(Triggers, SolidCollidersTouchingEachOtherReportNothing) {
    test::World w;
    GameObject& a = Place(w, "A", {0, 0, 0});
    Sphere(a, 1.f);
    GameObject& b = Place(w, "B", {0.5f, 0, 0});
    Sphere(b, 1.f);
    auto& logA = a.AddComponent<TriggerLog>();
    auto& logB = b.AddComponent<TriggerLog>();
    w.Frames(3, 0.02f);
    EXPECT_TRUE(logA.events.empty());
    EXPECT_TRUE(logB.events.empty());
}

// Deactivates whatever enters it.
class Trap : public Component {
public:
    void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
};

TEST(Triggers, AnEnterThatEndsTheContactIsNotReportedToTheOtherSide) {
    test::World w;
    Pair p = MakePair(w, {0.5f, 0, 0});
    p.zone->AddComponent<Trap>();
    w.Frame(0.02f);
    EXPECT_EQ(p.zoneLog->events, (Events{"enter Walker", "exit Walker"}));
    EXPECT_TRUE(p.walkerLog->events.empty());
    EXPECT_FALSE(p.walker->ActiveSelf());
}

// Does something to whatever enters it.
class OnEnter : public Component {
public:
    void OnTriggerEnter(Collider& other) override { act(other); }
    // Must be set before the first contact, as calling an empty std::function throws.
    std::function<void(Collider&)> act;
};

TEST(Triggers, AContactEndedBeforeASideHeardOfItSendsThatSideNoExit) {
    // Both actions end the walker's contacts without moving it: the shapes still overlap when the
    // later sides would be told.
    const struct {
        const char* name;
        std::function<void(Collider&)> act;
    } cases[] = {
        {"collider switched off", [](Collider& c) { c.SetEnabled(false); }},
        {"moved to another match", [](Collider& c) { c.SetInterestGroup(kMatchB); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::World w;
        // The walker enters both zones in one step; the first zone's enter ends both contacts.
        GameObject& zone = Place(w, "Zone", {0, 0, 0});
        Sphere(zone, 1.f, true, kMatchA);
        // The walker is 0.9 from the first zone and 1.15 from the second, both under 1.5, while
        // the zones are 2.05 apart, just over their summed radii of 2.
        GameObject& walker = Place(w, "Walker", {0.9f, 0, 0});
        Sphere(walker, 0.5f, false, kMatchA);
        GameObject& zone2 = Place(w, "Zone2", {2.05f, 0, 0});  // clear of the first zone
        Sphere(zone2, 1.f, true, kMatchA);
        auto& zoneLog = zone.AddComponent<TriggerLog>();
        zone.AddComponent<OnEnter>().act = c.act;
        auto& walkerLog = walker.AddComponent<TriggerLog>();
        auto& zone2Log = zone2.AddComponent<TriggerLog>();
        w.Frames(3, 0.02f);
        EXPECT_EQ(zoneLog.events, (Events{"enter Walker", "exit Walker"}));
        // The message is evaluated when the check fails, so front() is not called on an empty log.
        EXPECT_TRUE(walkerLog.events.empty()) << walkerLog.events.front();
        EXPECT_TRUE(zone2Log.events.empty()) << zone2Log.events.front();
    }
}

}  // namespace
