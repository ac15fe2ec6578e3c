/*
 * Runs coroutines owned by a component and checks when they resume and what ends them.
 * StartCoroutine runs a body at once up to its first wait; after that the tests move time on
 * through the world, and waits that have come due resume. Host's routines write words into its
 * steps list, whose order and length show how far they got. The scheduler's counts show what is
 * left after a routine ends, is stopped, throws or loses its owner. Once a component is destroyed
 * the tests read only copies, weak references and the scheduler, since the plain reference is
 * dead.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

using engine::Component;
using engine::Routine;

namespace {

struct Host : Component {
    std::vector<std::string> steps;

    Routine Scaled(float s) {
        steps.push_back("begin");
        co_await engine::WaitForSeconds(s);
        steps.push_back("end");
    }
    Routine Real(float s) {
        co_await engine::WaitForSecondsRealtime(s);
        steps.push_back("real");
    }
    Routine Inner() {
        co_await engine::WaitForSeconds(0.5f);
        steps.push_back("inner");
    }
    Routine Outer() {
        // Outer goes on only when Inner has run to its end, so "inner" comes before "outer" in
        // steps.
        co_await Inner();
        steps.push_back("outer");
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            co_await engine::NextFrame();
            steps.push_back("f" + std::to_string(engine::Time::FrameCount()));
        }
    }
    // The flag is read through the pointer at each check, so it must outlive the routine.
    Routine Until(bool* flag) {
        co_await engine::WaitUntil([flag] { return *flag; });
        steps.push_back("until");
    }
    Routine Throws() {
        // The wait comes first so that the exception is thrown while the scheduler resumes the
        // routine in a frame, not inside StartCoroutine.
        co_await engine::NextFrame();
        throw std::runtime_error("sequence failed");
    }
};

// Destroys its own object in the first step, which runs inside StartCoroutine.
struct SelfDestroying : Component {
    // Must be set before the object dies, because OnDestroy writes through it without a check.
    std::vector<std::string>* log = nullptr;
    void OnDestroy() override { log->push_back("destroyed"); }
};

// A free function, so its log is reached through a parameter and not through the component that
// dies. "resumed" would appear only if the scheduler went on with a routine whose owner is gone.
Routine Vanish(SelfDestroying* self, std::vector<std::string>* log) {
    engine::Destroy(&self->gameObject());
    log->push_back("step ends");
    co_await engine::NextFrame();
    log->push_back("resumed");
}

struct RoutineTest : ::testing::Test {
    engine::test::World world;
    // Initialised from world, so it must stay declared after it.
    Host& host = world.Create("h").AddComponent<Host>();
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceAndResumesAfterScaledTime) {
    host.StartCoroutine(host.Scaled(1.f));
    EXPECT_EQ(host.steps, (std::vector<std::string>{"begin"}));
    world.Advance(0.99f);
    EXPECT_EQ(host.steps.size(), 1u);
    // 0.99 + 0.02 is 1.01 seconds, just past the one-second wait.
    world.Advance(0.02f);
    EXPECT_EQ(host.steps.back(), "end");
}

TEST_F(RoutineTest, ScaledAndRealWaitsUnderTimeScale) {
    struct Case {
        float scale;
        float advance;
        bool scaledDone;
        bool realDone;
    };
    // Advance counts real seconds. At scale 0 two seconds pass but no scaled time does, so only
    // the real wait ends. At scale 2, 0.51 seconds make 1.02 scaled ones: the scaled wait is over
    // while the real one is about half way.
    for (Case c : {Case{0.f, 2.f, false, true}, Case{2.f, 0.51f, true, false}, Case{2.f, 1.01f, true, true},
                   Case{1.f, 0.9f, false, false}}) {
        engine::test::World w;
        // A new Host for each case starts with empty steps, so words from an earlier case cannot
        // count.
        auto& h = w.Create("h").AddComponent<Host>();
        engine::Time::SetTimeScale(c.scale);
        h.StartCoroutine(h.Scaled(1.f));
        h.StartCoroutine(h.Real(1.f));
        w.Advance(c.advance);
        bool scaled = std::find(h.steps.begin(), h.steps.end(), "end") != h.steps.end();
        bool real = std::find(h.steps.begin(), h.steps.end(), "real") != h.steps.end();
        EXPECT_EQ(scaled, c.scaledDone) << "scale " << c.scale << " after " << c.advance;
        EXPECT_EQ(real, c.realDone) << "scale " << c.scale << " after " << c.advance;
    }
}

TEST_F(RoutineTest, NestedSequenceRunsInsideItsParent) {
    host.StartCoroutine(host.Outer());
    world.Advance(0.4f);
    EXPECT_TRUE(host.steps.empty());
    // 0.4 + 0.2 passes Inner's half second, and the parent finishes within the same advance.
    world.Advance(0.2f);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    // Uses up frame 1, so the three resumes fall in frames 2, 3 and 4.
    world.Frame();
    host.StartCoroutine(host.Frames());
    world.Frames(3);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"f2", "f3", "f4"}));
}

TEST_F(RoutineTest, StopsWithItsComponent) {
    host.StartCoroutine(host.Scaled(1.f));
    EXPECT_EQ(engine::Scheduler::Get().RunningCount(), 1u);
    // Outside a frame the destruction takes effect before the call returns, so the count is
    // checked at once. From here on host must not be used.
    engine::Destroy(&host);
    EXPECT_EQ(engine::Scheduler::Get().RunningCount(), 0u);
    world.Advance(2.f);  // nothing resumes into the freed component
}

// More routines and invokes than a component keeps in place: stopping one by its handle, one
// ending by itself and the component's destruction each leave exactly the others running.
TEST_F(RoutineTest, ManyRoutinesAndInvokesOfOneComponentStopTogetherWithIt) {
    auto& scheduler = engine::Scheduler::Get();
    std::vector<engine::RoutineHandle> handles;
    for (int i = 0; i < 5; ++i) handles.push_back(host.StartCoroutine(host.Scaled(1.f)));
    host.StartCoroutine(host.Inner());
    int calls = 0;
    for (const char* name : {"a", "b", "c", "d"}) host.InvokeRepeating(name, 0.1f, 0.1f, [&calls] { ++calls; });
    host.StopCoroutine(handles[2]);
    world.Advance(0.75f);
    // Six routines were started. One was stopped by handle and Inner ended at 0.5 seconds, which
    // leaves four that still wait for their full second.
    EXPECT_EQ(scheduler.RunningCount(), 4u);
    EXPECT_FALSE(host.IsRunning(handles[2]));
    EXPECT_TRUE(host.IsRunning(handles[0]) && host.IsRunning(handles[4]));
    EXPECT_EQ(host.steps.back(), "inner");
    EXPECT_EQ(scheduler.InvokeCount(), 4u);
    // Repeating invokes are told apart by name, so this ends one and leaves the other three.
    host.CancelInvoke("b");
    EXPECT_TRUE(host.IsInvoking("a") && !host.IsInvoking("b") && host.IsInvoking("d"));
    // Copied now, because host cannot be read after it is destroyed.
    const int callsBefore = calls;
    const std::size_t stepsBefore = host.steps.size();
    engine::Destroy(&host);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    EXPECT_EQ(scheduler.InvokeCount(), 0u);
    world.Advance(2.f);
    EXPECT_EQ(calls, callsBefore);
    EXPECT_EQ(stepsBefore, 6u);  // five begins and the inner step, no end
}

TEST_F(RoutineTest, StopsWhenDeactivatedAndByHandle) {
    auto h1 = host.StartCoroutine(host.Scaled(1.f));
    host.StopCoroutine(h1);
    EXPECT_FALSE(host.IsRunning(h1));
    // Well past the one-second wait, so a routine still alive would have added "end".
    world.Advance(1.5f);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"begin"}));
    host.StartCoroutine(host.Scaled(1.f));
    host.gameObject().SetActive(false);
    // Switching the object on again does not bring back a routine that ended when it was switched
    // off. The second "begin" comes from the second start.
    host.gameObject().SetActive(true);
    world.Advance(1.5f);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"begin", "begin"}));
}

TEST_F(RoutineTest, ASequenceThatDestroysItsOwnObjectEndsWithIt) {
    std::vector<std::string> log;
    auto& c = world.Create("s").AddComponent<SelfDestroying>();
    c.log = &log;
    engine::Ptr<SelfDestroying> ref(c);
    // The object outlives the step that destroys it and is gone before StartCoroutine returns.
    // That is why "step ends" comes before "destroyed" and the weak reference is already null on
    // the next line.
    c.StartCoroutine(Vanish(&c, &log));
    EXPECT_FALSE(ref);
    EXPECT_EQ(log, (std::vector<std::string>{"step ends", "destroyed"}));
    world.Frames(2);
    EXPECT_EQ(engine::Scheduler::Get().RunningCount(), 0u);

    // At once, from a step inside a frame: the scheduler lets go of the dead owner (a sanitizer
    // build catches a read of its freed list of sequences).
    auto& g = world.Create("g");
    auto& other = g.AddComponent<Host>();
    // The object is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while captures stay in the lambda object, which is gone after this statement and
    // before the routine resumes.
    other.StartCoroutine([](engine::GameObject* g) -> Routine {
        co_await engine::NextFrame();
        engine::Runtime::Get().DestroyImmediate(g);
    }(&g));
    world.Frames(2);
    EXPECT_EQ(engine::Scheduler::Get().RunningCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    bool flag = false;
    host.StartCoroutine(host.Until(&flag));
    world.Frames(5);
    EXPECT_TRUE(host.steps.empty());
    flag = true;
    world.Frame();
    EXPECT_EQ(host.steps, (std::vector<std::string>{"until"}));
}

TEST_F(RoutineTest, AThrowingSequenceIsLoggedAndStopped) {
    host.StartCoroutine(host.Throws());
    // The exception must not leave the frame, or the test would end here.
    world.Frames(2);
    EXPECT_TRUE(world.Logged("sequence failed"));
    EXPECT_EQ(engine::Scheduler::Get().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    host.gameObject().SetActive(false);
    auto h = host.StartCoroutine(host.Scaled(1.f));
    // A refused start is told by the handle, so callers can test it without an exception.
    EXPECT_FALSE(h.Valid());
    EXPECT_TRUE(world.Logged("inactive"));
}

}  // namespace

TEST_F(RoutineTest, AStallCountedAsAShortFrameStillAdvancesRealTimeInFull) {
    host.StartCoroutine(host.Scaled(1.f));
    host.StartCoroutine(host.Real(1.f));
    world.Frame();
    const double before = engine::Time::RealtimeSinceStartupPrecise();
    // The first argument is the step for scaled time, the second the real seconds that passed. The
    // scaled wait gains 0.25 of its second, while the real wait gets all 2.0 and is over.
    engine::Runtime::Get().Frame(0.25f, 2.0);
    EXPECT_DOUBLE_EQ(engine::Time::RealtimeSinceStartupPrecise() - before, 2.0);
    world.Frame();
    EXPECT_NE(std::find(host.steps.begin(), host.steps.end(), "real"), host.steps.end());
    EXPECT_EQ(std::find(host.steps.begin(), host.steps.end(), "end"), host.steps.end());
}
