/*
 * Pins the life cycle the Runtime gives objects and components: the order of callbacks, when
 * destruction takes effect, who receives frames, and how tag lists, frame hooks and the main loop
 * behave. Recorder components append their name and callback to a shared list, which tests compare
 * after stepping a test world. Outside a frame, waking and destroying happen at once; during a
 * frame, a new object's Start waits for the next one and destruction for the end of the current
 * one.
 */
#include <gtest/gtest.h>

#include <array>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"

using engine::Component;
using engine::GameObject;

namespace {

// Points at the running test's list and is null between tests, in which case Recorder logs
// nothing.
std::vector<std::string>* gCalls = nullptr;

// Writes each callback as name, dot, callback, such as "r.Awake", so several recorders can share
// one list and still be told apart.
class Recorder : public Component {
public:
    explicit Recorder(std::string n = "r") : name(std::move(n)) {}
    std::string name;
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Log(const char* what) {
        if (gCalls) gCalls->push_back(name + "." + what);
    }
};

// Looks up its sibling in Awake: must exist when built inside one construction.
class NeedsSibling : public Component {
public:
    bool sawSibling = false;
    void Awake() override { sawSibling = gameObject().GetComponent<Recorder>() != nullptr; }
};

// Creates one child in the middle of an Update; made doubles as the flag that stops it from making
// another.
class Spawner : public Component {
public:
    GameObject* made = nullptr;
    void Update() override {
        if (!made) {
            made = &engine::Runtime::Get().CreateObject("child");
            made->AddComponent<Recorder>("late");
        }
    }
};

struct LifetimeTest : ::testing::Test {
    engine::test::World world;
    std::vector<std::string> calls;
    void SetUp() override { gCalls = &calls; }
    // Must happen before the members go: calls is declared after world and so is destroyed first,
    // and a Recorder that logs while the world is torn down would write to a dead vector.
    void TearDown() override { gCalls = nullptr; }
    // Matches whole entries, so "r.Update" does not count "r.LateUpdate".
    int CountOf(const std::string& s) const { return static_cast<int>(std::count(calls.begin(), calls.end(), s)); }
};

TEST_F(LifetimeTest, CreatedEnabledStartedBeforeFirstFrameThenUpdates) {
    auto& g = world.Create("a");
    g.AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // A frame of 0.02 seconds is long enough to hold a fixed step, which is why FixedUpdate is
    // expected between Start and Update.
    world.Frame(0.02f);
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[2], "r.Start");
    EXPECT_EQ(calls[3], "r.FixedUpdate");
    EXPECT_EQ(calls[4], "r.Update");
    EXPECT_EQ(calls[5], "r.LateUpdate");
}

TEST_F(LifetimeTest, ObjectMadeDuringAFrameStartsOnTheNext) {
    auto& g = world.Create("spawner");
    auto& s = g.AddComponent<Spawner>();
    world.Frame();
    ASSERT_NE(s.made, nullptr);
    // Awake runs as soon as the component is added, even inside a frame; only Start and the
    // updates wait.
    EXPECT_EQ(CountOf("late.Awake"), 1);
    EXPECT_EQ(CountOf("late.Start"), 0);
    EXPECT_EQ(CountOf("late.Update"), 0);
    world.Frame();
    EXPECT_EQ(CountOf("late.Start"), 1);
    EXPECT_EQ(CountOf("late.Update"), 1);
}

TEST_F(LifetimeTest, DestructionWaitsForTheEndOfTheFrame) {
    auto& g = world.Create("a");
    auto& r = g.AddComponent<Recorder>();
    engine::Ptr<Recorder> weak(&r);
    world.Frame();
    calls.clear();
    engine::Destroy(&g);  // outside a frame: at once
    EXPECT_FALSE(weak);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));

    auto& h = world.Create("b");
    auto& killer = h.AddComponent<Recorder>("k");
    engine::Ptr<Recorder> k(&killer);
    struct DestroysInUpdate : Component {
        GameObject* victim = nullptr;
        engine::Ptr<Recorder>* check = nullptr;
        bool aliveAfterDestroy = false;
        void Update() override {
            if (!victim) return;
            engine::Destroy(victim);
            // Read straight after Destroy, in the same update: the victim must still be there, so
            // that code later in the frame can go on using it.
            aliveAfterDestroy = static_cast<bool>(*check);
            // Cleared so that a later frame does not destroy a pointer to an object that is gone.
            victim = nullptr;
        }
    };
    auto& d = world.Create("d").AddComponent<DestroysInUpdate>();
    d.victim = &h;
    d.check = &k;
    world.Frame();
    EXPECT_TRUE(d.aliveAfterDestroy);
    EXPECT_FALSE(k);
    EXPECT_EQ(CountOf("k.OnDestroy"), 1);
}

TEST_F(LifetimeTest, AReferenceStaysNullWhenANewObjectTakesTheDeadOnesPlace) {
    std::vector<engine::Ptr<GameObject>> old;
    // Fifty objects are freed and fifty made so that new ones are likely to land at old addresses.
    // A reference that compared addresses alone would then come back to life.
    for (int i = 0; i < 50; ++i) old.emplace_back(&world.Create("old"));
    for (auto& p : old) engine::Destroy(p.get());
    std::vector<engine::Ptr<GameObject>> fresh;
    for (int i = 0; i < 50; ++i) fresh.emplace_back(&world.Create("new"));
    for (const auto& p : old) EXPECT_FALSE(p);
    for (const auto& p : fresh) ASSERT_TRUE(p) << "a new object reads as gone";
    EXPECT_EQ(fresh.front()->Name(), "new");
}

TEST_F(LifetimeTest, DestroyedComponentsLeaveTheFrameAndTheRestKeepTheirOrder) {
    auto& a = world.Create("a").AddComponent<Recorder>("a");
    auto& b = world.Create("b").AddComponent<Recorder>("b");
    world.Create("c").AddComponent<Recorder>("c");
    world.Frame();
    // Returns the updates logged since the last call and empties the list, so each check covers
    // only the frames run in between.
    auto updates = [&] {
        std::vector<std::string> u;
        for (const auto& c : calls)
            if (c.ends_with(".Update")) u.push_back(c);
        calls.clear();
        return u;
    };
    calls.clear();
    // Removes only the component here, while the next removal takes a whole object; both must
    // close the gap without reordering the others.
    engine::Destroy(&b);
    world.Frame();
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "c.Update"}));
    engine::Destroy(&a.gameObject());
    world.Create("d").AddComponent<Recorder>("d");
    world.Frame();
    // A second frame shows that the order, with d joined at the end, holds from frame to frame.
    world.Frame();
    EXPECT_EQ(updates(), (std::vector<std::string>{"c.Update", "d.Update", "c.Update", "d.Update"}));
}

TEST_F(LifetimeTest, InactiveObjectsGetNoFramesAndWakeWhenActivated) {
    auto& g = world.Create("a");
    g.SetActive(false);
    // Added to an inactive object, so even Awake is put off until activation.
    g.AddComponent<Recorder>();
    world.Frames(3);
    EXPECT_TRUE(calls.empty());
    g.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    world.Frame();
    EXPECT_EQ(CountOf("r.Start"), 1);
    EXPECT_EQ(CountOf("r.Update"), 1);
    g.SetActive(false);
    EXPECT_EQ(CountOf("r.OnDisable"), 1);
    world.Frames(2);
    EXPECT_EQ(CountOf("r.Update"), 1);
}

TEST_F(LifetimeTest, DisabledComponentStartsOnlyOnceEnabled) {
    auto& g = world.Create("a");
    auto& r = g.AddComponent<Recorder>();
    r.SetEnabled(false);
    world.Frames(2);
    EXPECT_EQ(CountOf("r.Start"), 0);
    r.SetEnabled(true);
    world.Frame();
    EXPECT_EQ(CountOf("r.Start"), 1);
    // The first OnEnable came when the component was added, before it was disabled; the second
    // came from enabling it again.
    EXPECT_EQ(CountOf("r.OnEnable"), 2);
}

TEST_F(LifetimeTest, ChildOfInactiveParentIsInactiveInHierarchy) {
    auto& parent = world.Create("p");
    auto& child = world.Create("c", &parent);
    child.AddComponent<Recorder>("c");
    world.Frame();
    parent.SetActive(false);
    // The parent's state does not touch the child's own flag, so the child comes back by itself
    // when the parent does.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(CountOf("c.OnDisable"), 1);
    parent.SetActive(true);
    EXPECT_EQ(CountOf("c.OnEnable"), 2);
}

TEST_F(LifetimeTest, ASiblingDestroyedWhileAParentWakesUpGoesWhenTheWakingEnds) {
    // A panel shown outside a frame clears an old sibling from its OnEnable.
    struct ClearsSibling : Component {
        GameObject* sibling = nullptr;
        void OnEnable() override { engine::Destroy(sibling); }
    };
    auto& parent = world.Create("p");
    auto& panel = world.Create("panel", &parent);
    auto& old = world.Create("old", &parent);
    old.AddComponent<Recorder>("old");
    parent.SetActive(false);
    // Attached while the parent is inactive, so OnEnable cannot run before sibling is set. Panel
    // was created before old, so it is the earlier child in the walk.
    panel.AddComponent<ClearsSibling>().sibling = &old;
    engine::Ptr<GameObject> oldRef(&old);
    calls.clear();
    parent.SetActive(true);  // the walk over the children goes on past the destroyed one
    EXPECT_FALSE(oldRef);
    // Old is destroyed before its own turn to wake, yet it still gets OnEnable, and then the
    // matching OnDisable and OnDestroy.
    EXPECT_EQ(calls, (std::vector<std::string>{"old.OnEnable", "old.OnDisable", "old.OnDestroy"}));
    EXPECT_TRUE(panel.ActiveInHierarchy());
}

TEST_F(LifetimeTest, ConstructionScopeWakesSiblingsTogether) {
    GameObject* g;
    NeedsSibling* n;
    {
        // Holds back Awake until the block closes. Without it NeedsSibling would wake inside
        // AddComponent, before the Recorder exists, and see no sibling.
        engine::ConstructionScope scope;
        g = &world.Create("a");
        n = &g->AddComponent<NeedsSibling>();
        g->AddComponent<Recorder>();
    }
    EXPECT_TRUE(n->sawSibling);
}

TEST_F(LifetimeTest, DestroyingAParentDestroysItsChildrenAndDelayedDestroyWaits) {
    auto& parent = world.Create("p");
    auto& child = world.Create("c", &parent);
    child.AddComponent<Recorder>("c");
    engine::Ptr<GameObject> c(&child);
    world.Frame();
    struct Later : Component {
        GameObject* target = nullptr;
        // The delay counts from Start, which runs in the first frame of the Advance below. The
        // child is therefore alive at 0.9 seconds and gone by 1.1.
        void Start() override { engine::Destroy(target, 1.f); }
    };
    world.Create("x").AddComponent<Later>().target = &parent;
    world.Advance(0.9f);
    EXPECT_TRUE(c);
    world.Advance(0.2f);
    EXPECT_FALSE(c);
    EXPECT_EQ(CountOf("c.OnDestroy"), 1);
}

// Delayed destroys go when due, earliest first, and those due together in the order they were
// asked for, however they were asked (later asks for earlier times, components as well as objects).
TEST_F(LifetimeTest, DelayedDestroysGoWhenDueEarliestFirstAndInAskingOrderWhenTied) {
    // One delayed destroy to ask for: component chooses between destroying only the Recorder and
    // destroying its whole object.
    struct Ask {
        const char* name;
        float delay;
        bool component;
    };
    const Ask asks[] = {{"late", 2.f, false}, {"tieA", 1.f, false}, {"tieB", 1.f, false},
                        {"soon", 0.5f, true}, {"tieC", 1.f, false}, {"never", 60.f, false}};
    // Kept in the order of asks, so index 3 is "soon" and index 5 is "never"; reordering the table
    // would break the checks that use these numbers.
    std::vector<engine::Ptr<GameObject>> objects;
    for (const Ask& a : asks) objects.emplace_back(&world.Create(a.name));
    for (std::size_t i = 0; i < std::size(asks); ++i) objects[i]->AddComponent<Recorder>(asks[i].name);
    world.Frame();
    calls.clear();
    for (std::size_t i = 0; i < std::size(asks); ++i) {
        if (asks[i].component) engine::Destroy(objects[i]->GetComponent<Recorder>(), asks[i].delay);
        else engine::Destroy(objects[i].get(), asks[i].delay);
    }
    // Cuts the 10 characters of ".OnDestroy" to leave the names, in the order they died, and
    // empties the list for the next check.
    auto destroyed = [&] {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.ends_with(".OnDestroy")) out.push_back(c.substr(0, c.size() - 10));
        calls.clear();
        return out;
    };
    // The clock stands at about 0.45, 0.55, 1.05 and 2.05 seconds at the four checks, just before
    // or just after the delays of 0.5, 1 and 2.
    world.Advance(0.45f);
    EXPECT_TRUE(destroyed().empty());
    world.Advance(0.1f);
    EXPECT_EQ(destroyed(), (std::vector<std::string>{"soon"}));
    EXPECT_TRUE(objects[3]) << "a component's delayed destroy leaves its object";
    world.Advance(0.5f);
    EXPECT_EQ(destroyed(), (std::vector<std::string>{"tieA", "tieB", "tieC"}));
    world.Advance(1.f);
    EXPECT_EQ(destroyed(), (std::vector<std::string>{"late"}));
    EXPECT_TRUE(objects[5]);
    // An object destroyed at once before its time comes leaves nothing due behind.
    engine::Destroy(objects[5].get());
    world.Frame();
    EXPECT_FALSE(objects[5]);
    EXPECT_EQ(destroyed(), (std::vector<std::string>{"never"}));
    world.Advance(60.f);
    EXPECT_TRUE(destroyed().empty());
}

TEST_F(LifetimeTest, AnOnDestroyThatDestroysAnAncestorOutsideAFrameRunsOnce) {
    // The last member of a group takes the whole group with it.
    struct TakesGroupAlong : Recorder {
        TakesGroupAlong() : Recorder("member") {}
        // The member's parent is squad and squad's parent is group, so this starts destroying an
        // ancestor while squad is still being taken apart. The inner request must neither run the
        // member's callbacks again nor leave group behind.
        void OnDestroy() override {
            Recorder::OnDestroy();
            engine::Destroy(gameObject().Parent()->Parent());
        }
    };
    auto& group = world.Create("group");
    auto& squad = world.Create("squad", &group);
    world.Create("member", &squad).AddComponent<TakesGroupAlong>();
    engine::Destroy(&squad);
    EXPECT_EQ(CountOf("member.OnDestroy"), 1);
    // Counts the whole runtime, so it also proves that group itself is gone.
    EXPECT_EQ(engine::Runtime::Get().ObjectCount(), 0u);
}

TEST_F(LifetimeTest, FindsByTagAndNameAndLooksUpComponentsAround) {
    auto& a = world.Create("hero");
    a.SetTag("Player");
    auto& child = world.Create("body", &a);
    child.AddComponent<Recorder>("b");
    EXPECT_EQ(engine::FindWithTag("Player"), &a);
    EXPECT_EQ(engine::FindObject("body"), &child);
    EXPECT_NE(a.GetComponentInChildren<Recorder>(), nullptr);
    // GetComponent looks at the object alone, while the search in children above reached the body.
    EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
    // The search through parents begins with the object itself, so the child finds its own
    // component.
    EXPECT_EQ(child.GetComponentInParent<Recorder>(), child.GetComponent<Recorder>());
    EXPECT_EQ(a.FindChild("body"), &child);
    a.SetTag("Untagged");
    EXPECT_EQ(engine::FindWithTag("Player"), nullptr);
}

TEST_F(LifetimeTest, TaggedObjectsKeepTheirOrderAsOthersLeaveTheTag) {
    // Enough objects that the gaps left by removals are closed several times.
    std::vector<GameObject*> tagged;
    for (int i = 0; i < 40; ++i) {
        auto& g = world.Create("p" + std::to_string(i));
        g.SetTag("Player");
        tagged.push_back(&g);
    }
    std::vector<GameObject*> kept;
    // Of 40 objects, 14 are destroyed, 13 become "Enemy" and 13 stay. The destroyed ones go at
    // once, so their entries in tagged must not be followed again.
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0) engine::Destroy(tagged[static_cast<std::size_t>(i)]);
        else if (i % 3 == 1) tagged[static_cast<std::size_t>(i)]->SetTag("Enemy");
        else kept.push_back(tagged[static_cast<std::size_t>(i)]);
    }
    world.Frame();
    EXPECT_EQ(engine::FindGameObjectsWithTag("Player"), kept);
    EXPECT_EQ(engine::FindWithTag("Player"), kept.front());
    // Re-tagged objects join at the end; the last of a list leaving empties it.
    kept.front()->SetTag("Untagged");
    tagged[1]->SetTag("Player");
    // Skips the first kept object, which has just lost the tag, and puts the re-tagged one last
    // although it was created before all the others.
    std::vector<GameObject*> now(kept.begin() + 1, kept.end());
    now.push_back(tagged[1]);
    EXPECT_EQ(engine::FindGameObjectsWithTag("Player"), now);
    for (GameObject* g : now) engine::Destroy(g);
    world.Frame();
    EXPECT_TRUE(engine::FindGameObjectsWithTag("Player").empty());
    EXPECT_EQ(engine::FindWithTag("Player"), nullptr);
    // Thirteen were re-tagged in the loop and one of them went back to "Player", which leaves 12.
    EXPECT_EQ(engine::FindGameObjectsWithTag("Enemy").size(), 12u);
}

// Leaves the frame's lists in its first update, as a presentation component does on a server.
class LeavesTheFrame : public Recorder {
public:
    using Recorder::Recorder;
    // Logs before leaving, so exactly one update is on record.
    void Update() override {
        Recorder::Update();
        LeaveFrameLists();
    }
};

TEST_F(LifetimeTest, AComponentThatLeavesTheFrameListsGetsNoMoreFramesButStillItsOtherCallbacks) {
    world.Create("a").AddComponent<Recorder>("a");
    auto& gone = world.Create("b").AddComponent<LeavesTheFrame>("b");
    world.Create("c").AddComponent<Recorder>("c");
    world.Frame();
    world.Frame();
    // Disabling and enabling again does not bring it back.
    gone.SetEnabled(false);
    gone.SetEnabled(true);
    world.Frame();
    EXPECT_EQ(CountOf("b.Update"), 1);
    // Leaving takes effect within the same frame: even the LateUpdate that would have followed the
    // first Update does not come.
    EXPECT_EQ(CountOf("b.LateUpdate"), 0);
    EXPECT_EQ(CountOf("a.Update"), 3);
    EXPECT_EQ(CountOf("c.LateUpdate"), 3);
    // Once when added and once when enabled again: being off the frame lists does not stop the
    // enable callbacks.
    EXPECT_EQ(CountOf("b.OnEnable"), 2);
    calls.clear();
    engine::Destroy(&gone.gameObject());
    world.Frame();
    EXPECT_EQ(CountOf("b.OnDisable"), 1);
    EXPECT_EQ(CountOf("b.OnDestroy"), 1);
    std::vector<std::string> updates;
    for (const auto& c : calls)
        if (c.ends_with(".Update")) updates.push_back(c);
    // Destroying a component that had already left the lists must not take out a neighbour or
    // change the order.
    EXPECT_EQ(updates, (std::vector<std::string>{"a.Update", "c.Update"}));
}

TEST_F(LifetimeTest, AnExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
    struct Throws : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    world.Create("t").AddComponent<Throws>();
    // Created after the throwing component, so its update comes later in the frame and shows that
    // the exception did not end the walk.
    world.Create("r").AddComponent<Recorder>();
    world.Frame();
    EXPECT_TRUE(world.Logged("boom"));
    EXPECT_EQ(CountOf("r.Update"), 1);
}

}  // namespace

#include "engine/core/Application.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Nullable.h"
#include "engine/core/Time.h"

TEST(MainLoop, RunsTheFramesItIsAskedForAndStopsOnQuit) {
    engine::test::World w;
    engine::Application::SetTargetFrameRate(0);
    engine::MainLoopOptions o;
    o.frameLimit = 3;
    o.handleSignals = false;
    // Run returns the number of frames it ran.
    EXPECT_EQ(engine::MainLoop::Run(o), 3);
    EXPECT_EQ(engine::Time::FrameCount(), 3);

    struct Quitter : engine::Component {
        int frames = 0;
        void Update() override {
            if (++frames == 2) engine::Application::Quit();
        }
    };
    auto& q = w.Create("q").AddComponent<Quitter>();
    o.frameLimit = 100;
    // The frame that asks to quit is finished and counted, so two frames are reported out of the
    // 100 allowed.
    EXPECT_EQ(engine::MainLoop::Run(o), 2);
    EXPECT_EQ(q.frames, 2);
    // The quit request and frame rate belong to the whole process and outlive the test's world, so
    // both are put back for the tests that follow.
    engine::Application::ClearQuitRequest();
    engine::Application::SetTargetFrameRate(60);
}

TEST(RuntimeHooks, AHookRemovedWhileHooksRunFinishesItsCallAndTheRemovedOthersDoNotRun) {
    engine::test::World w;
    std::vector<std::string> calls;
    engine::Runtime::HookId first = 0, second = 0;
    // The captures are larger than a function object keeps in place, so a hook destroyed while
    // it runs would be read after its storage went.
    std::array<int, 16> big{};
    first = engine::Runtime::Get().AddHook(engine::FramePhase::AfterUpdate, [&, big] {
        engine::Runtime::Get().RemoveHook(first);
        // Second is still waiting its turn in this same run, and must be skipped although the run
        // had already begun.
        engine::Runtime::Get().RemoveHook(second);
        // Reads a capture after the hook has removed itself, which works only if the function
        // object lives until its call returns.
        calls.push_back("first " + std::to_string(big.size()));
    });
    // The test relies on the order value 5 placing this hook behind first; if it ran earlier,
    // "second" would appear in the list.
    second = engine::Runtime::Get().AddHook(engine::FramePhase::AfterUpdate, [&, big] { calls.push_back("second"); }, 5);
    w.Frame();
    w.Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"first 16"});
}

TEST(RuntimeHooks, AHookAddedWhileHooksRunStartsWithTheNextRun) {
    engine::test::World w;
    int outer = 0, inner = 0;
    engine::Runtime::HookId innerId = 0;
    auto id = engine::Runtime::Get().AddHook(engine::FramePhase::AfterUpdate, [&] {
        // Adds inner on the first run only. Inner then runs in the second frame but not in the one
        // that added it.
        if (outer++ == 0)
            innerId = engine::Runtime::Get().AddHook(engine::FramePhase::AfterUpdate, [&] { ++inner; }, -10);
    });
    w.Frame();
    EXPECT_EQ(inner, 0);
    w.Frame();
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 1);
    // Both hooks hold references to locals of this test, so they have to be removed before it
    // returns. The extra frame shows that neither is called again.
    engine::Runtime::Get().RemoveHook(id);
    engine::Runtime::Get().RemoveHook(innerId);
    w.Frame();
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 1);
}

namespace {
// A scene singleton keeps the first instance; a later one destroys itself when it wakes.
struct Singleton : engine::Component {
    static inline Singleton* instance = nullptr;
    int enables = 0;
    // A duplicate asks for its own destruction and returns before touching instance, so the first
    // one stays registered.
    void Awake() override {
        if (instance && instance != this) {
            engine::Destroy(&gameObject());
            return;
        }
        instance = this;
    }
    void OnEnable() override { ++enables; }
    // A dying duplicate must not clear the pointer to the real instance, hence the comparison.
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
}  // namespace

TEST(LifetimeSingleton, ALaterInstanceDestroysItselfInAwakeOutsideAFrameAndInAScope) {
    engine::test::World w;
    auto& first = w.Create("a").AddComponent<Singleton>();
    // Held through a Ptr because the object is already destroyed when AddComponent returns; the
    // reference that call gives back must not be used.
    engine::Ptr<engine::GameObject> second(&w.Create("b"));
    second->AddComponent<Singleton>();
    EXPECT_FALSE(second);
    {
        // Here both duplicates sit on one object and wake only when the scope closes, so its
        // destruction is requested while its components are being woken.
        engine::ConstructionScope scope;
        auto& g = w.Create("c");
        g.AddComponent<Singleton>();
        g.AddComponent<Singleton>();
    }
    EXPECT_EQ(engine::FindObject("c"), nullptr);
    EXPECT_EQ(Singleton::instance, &first);
    w.Frame();
    EXPECT_EQ(first.enables, 1);
    // OnDestroy runs at once and resets the static pointer, so no stale instance reaches a later
    // test.
    engine::Destroy(&first.gameObject());
    EXPECT_EQ(Singleton::instance, nullptr);
}

TEST(NullableList, ListsOfBoolBehaveLikeOtherLists) {
    // A std::vector of bool packs its bits and hands out proxies instead of references, so the
    // accessors are tried one by one for this element type. A new list is null until it is given a
    // size, and elements added by resize are false.
    engine::List<bool> nodes;
    EXPECT_TRUE(nodes.IsNull());
    nodes.resize(64);
    nodes[5] = true;
    EXPECT_TRUE(nodes[5]);
    EXPECT_FALSE(nodes.front());
    nodes.emplace_back(true);
    EXPECT_TRUE(nodes.back());
    EXPECT_EQ(nodes.Count(), 65);
}
