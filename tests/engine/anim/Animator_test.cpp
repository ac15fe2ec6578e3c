/*
 * Tests the animator's state machine: transitions, triggers, exit times, animation events,
 * parameter checks and time scale. A test describes its states in a controller, and Make puts an
 * Animator for it on a body beside a Recorder, which notes the events that reach it. Time moves in
 * two ways: the world's Frame and Advance run it frame by frame for every component, while the
 * animator's own Advance takes a single step of exactly the given length. Tests of long steps and
 * exact remainders use the second.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"

namespace engine::anim {
namespace {

// Receives animation events the way the body's effect components do, and writes them down.
class Recorder : public Component {
public:
    struct Call {
        std::string name;
        int argument;
        float state;  // the animator's play time in its state when the call came
    };
    std::vector<Call> calls;
    Animator* animator = nullptr;

    // Events find their receivers by method name, so the names registered here must match those
    // given to AddEvent. The lambdas keep the name's pointer, which stays valid because it points
    // to a string literal.
    void Awake() override {
        for (const char* name : {"StartParticleSystem", "StartWeaponAnimation"})
            RegisterMethod(name, std::function<void(int)>([this, name](int i) { Note(name, i); }));
        // Takes no argument and is noted as "HideBody(0)". It switches the animator off from
        // inside the animator's own step.
        RegisterMethod("HideBody", std::function<void()>([this] {
                           Note("HideBody", 0);
                           animator->SetEnabled(false);
                       }));
    }
    void Note(const char* name, int i) { calls.push_back({name, i, animator ? animator->StateTime() : 0.f}); }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.name + "(" + std::to_string(c.argument) + ")");
        return out;
    }
};

class AnimTest : public ::testing::Test {
protected:
    // The fixture remembers only the newest controller and recorder, so a test that calls this
    // several times must read one recorder before making the next.
    Animator& Make(std::shared_ptr<AnimatorController> c) {
        controller = std::move(c);
        GameObject& g = w.Create("Body");
        auto& a = g.AddComponent<Animator>(controller);
        recorder = &g.AddComponent<Recorder>();
        recorder->animator = &a;
        return a;
    }
    // Idle looping; Attack (0.6 s) from any state on a trigger, back to Idle at its end.
    static std::shared_ptr<AnimatorController> Fighter() {
        auto c = std::make_shared<AnimatorController>();
        c->AddParameter("Attack", ParameterType::Trigger)
            .AddParameter("Dead", ParameterType::Bool)
            .AddParameter("AttackCount", ParameterType::Int)
            .AddParameter("LifePer", ParameterType::Float);
        c->AddState("Idle", 1.f, true);
        c->AddState("Attack", 0.6f).AddEvent(0.f, "StartWeaponAnimation", 0).AddEvent(0.3f, "StartParticleSystem", 2);
        c->AddState("Dead", 1.f);
        // Without ToSelf this transition does not restart the dead state while the bool stays
        // true. The attack below has ToSelf, so a new trigger begins the swing again.
        c->AddAnyStateTransition("Dead").If("Dead");
        c->AddTransition("Dead", "Idle").IfNot("Dead");
        c->AddAnyStateTransition("Attack").If("Attack").IfNot("Dead").ToSelf();
        // Exit time is a share of the state's length: 1 means the full 0.6 s.
        c->AddTransition("Attack", "Idle").AfterExitTime(1.f);
        return c;
    }

    test::World w;
    std::shared_ptr<AnimatorController> controller;
    Recorder* recorder = nullptr;
};

TEST_F(AnimTest, EventsCallMethodsByNameWithTheirArgumentOnceAtTheirTimes) {
    Animator& a = Make(Fighter());
    w.Frame();
    a.SetTrigger("Attack");
    w.Frame();
    EXPECT_EQ(a.CurrentStateName(), "Attack");
    w.Advance(0.5f);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"StartWeaponAnimation(0)", "StartParticleSystem(2)"}));
    // An assertion that ends the test, because the second call is indexed below.
    ASSERT_EQ(recorder->calls.size(), 2u);
    // Each call comes in the frame whose step passes its time.
    EXPECT_LT(recorder->calls[1].state, 0.3f + test::World::kFrame);
    // Together the two bounds allow the noted time to be at most one frame away from 0.3 s.
    EXPECT_GE(recorder->calls[1].state + test::World::kFrame, 0.3f);
    w.Advance(0.2f);
    EXPECT_EQ(a.CurrentStateName(), "Idle") << "back after the attack's 0.6 s";
    EXPECT_EQ(recorder->calls.size(), 2u) << "no event fires twice";
}

TEST_F(AnimTest, LoopingStatesFireTheirEventsEveryPassEvenInLongSteps) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Run", 0.5f, true).AddEvent(0.1f, "StartParticleSystem", 7);
    Animator& a = Make(c);
    // The passes begin at 0 and 0.5, so the event is due at 0.1 and 0.6: two calls.
    w.Advance(1.0f);
    EXPECT_EQ(recorder->calls.size(), 2u);
    // One step, longer than two whole passes, must still give each pass its event: 2 + 3 = 5
    // calls.
    a.Advance(1.2f);  // a stall over the event times 1.1, 1.6 and 2.1
    EXPECT_EQ(recorder->calls.size(), 5u);
}

TEST_F(AnimTest, TriggersWaitUntilATransitionSpendsThem) {
    Animator& a = Make(Fighter());
    a.SetBool("Dead", true);
    w.Frame();
    a.SetTrigger("Attack");
    // The attack's transition also demands that Dead is false, and a transition that is not taken
    // leaves its trigger set, however many frames pass.
    w.Frames(10);
    EXPECT_EQ(a.CurrentStateName(), "Dead") << "a dead body does not attack";
    EXPECT_TRUE(a.GetBool("Attack")) << "the trigger is kept";
    a.SetBool("Dead", false);
    w.Frame();
    EXPECT_EQ(a.CurrentStateName(), "Attack") << "the kept trigger fires once the way is free";
    EXPECT_FALSE(a.GetBool("Attack")) << "spent by the transition";

    a.SetTrigger("Attack");
    a.ResetTrigger("Attack");
    // 0.7 s outlasts the 0.6 s attack, so a trigger still set would show as a new swing instead of
    // Idle.
    w.Advance(0.7f);
    EXPECT_EQ(a.CurrentStateName(), "Idle") << "a reset trigger starts nothing";
}

TEST_F(AnimTest, AnyStateTransitionsRestartTheirStateOnlyWhenAllowed) {
    Animator& a = Make(Fighter());
    a.SetTrigger("Attack");
    w.Advance(0.2f);
    float before = a.StateTime();
    a.SetTrigger("Attack");
    w.Frame();
    EXPECT_LT(a.StateTime(), before) << "a second blow restarts the swing";
    a.SetBool("Dead", true);
    // If death restarted in each frame, its time would stay near zero; the tolerance of 0.02 s
    // leaves room for the frame in which the state changes.
    w.Advance(0.5f);
    EXPECT_EQ(a.CurrentStateName(), "Dead");
    EXPECT_NEAR(a.StateTime(), 0.5f, 0.02f) << "death does not restart itself every frame";
}

TEST_F(AnimTest, ExitTimeCarriesTheRestOfTheStepIntoTheNextState) {
    Animator& a = Make(Fighter());
    a.SetTrigger("Attack");
    // A step of no length takes the transition without using up time, so the sums below are exact.
    a.Advance(0.f);
    ASSERT_EQ(a.CurrentStateName(), "Attack");
    a.Advance(0.5f);
    // 0.5 + 0.25 is 0.15 past the attack's 0.6 s, and Idle must start with that rest, not at zero.
    // The blend is still running then, so Attack remains the previous state.
    a.Advance(0.25f);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    EXPECT_NEAR(a.StateTime(), 0.15f, 1e-5f);
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.PreviousState()->Name, "Attack");
}

TEST_F(AnimTest, ConditionsCompareParameterValues) {
    struct Case {
        ConditionMode mode;
        float threshold;
        float value;
        bool fires;
    };
    // Each mode has one case that fires and one that does not. For Greater and Less the second has
    // value and threshold equal, which shows that the comparison is strict.
    const Case cases[] = {
        {ConditionMode::Greater, 0.25f, 0.5f, true}, {ConditionMode::Greater, 0.5f, 0.5f, false},
        {ConditionMode::Less, 0.25f, 0.f, true},     {ConditionMode::Less, 0.f, 0.f, false},
        {ConditionMode::Equals, 3.f, 3.f, true},     {ConditionMode::Equals, 3.f, 2.f, false},
        {ConditionMode::NotEqual, 3.f, 2.f, true},   {ConditionMode::NotEqual, 3.f, 3.f, false},
    };
    for (const Case& k : cases) {
        for (ParameterType type : {ParameterType::Float, ParameterType::Int}) {
            // Values that are not whole are tried as floats only: 0.5 would be cut to 0 as an
            // integer and test another case. The threshold may stay fractional, as in 0 < 0.25.
            if (type == ParameterType::Int && k.value != static_cast<float>(static_cast<int>(k.value))) continue;
            SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(k.mode) << " value " << k.value
                                              << (type == ParameterType::Int ? " int" : " float"));
            auto c = std::make_shared<AnimatorController>();
            c->AddParameter("Value", type);
            c->AddState("Idle", 1.f, true);
            c->AddState("Hurt", 1.f, true);
            c->AddTransition("Idle", "Hurt").When("Value", k.mode, k.threshold);
            Animator& a = Make(c);
            if (type == ParameterType::Int) a.SetInteger("Value", static_cast<int>(k.value));
            else a.SetFloat("Value", k.value);
            w.Frame();
            EXPECT_EQ(a.IsInState("Hurt"), k.fires);
            // Removes this body before the next is made, so that one animator runs at a time. The
            // recorder pointer is stale until Make sets it again.
            Runtime::Get().DestroyImmediate(&a.gameObject());
        }
    }
}

TEST_F(AnimTest, ParametersByFormattedNameAndByIdAreTheSame) {
    auto c = std::make_shared<AnimatorController>();
    for (int i = 0; i < 4; ++i) {
        c->AddParameter(Format("Skill_{0}", i), ParameterType::Trigger);
        c->AddParameter(Format("Skill_{0}_bool", i), ParameterType::Bool);
    }
    c->AddState("Idle", 1.f, true);
    c->AddState("Skill_2", 1.f);
    // The trigger's name is the beginning of the bool's name "Skill_2_bool", and the two must be
    // kept apart.
    c->AddAnyStateTransition("Skill_2").If("Skill_2");
    Animator& a = Make(c);
    a.SetBool(Format("Skill_{0}_bool", 3), false);
    w.Frame();
    EXPECT_EQ(a.CurrentStateName(), "Idle") << "the bool alone fires no trigger";
    // The id comes from the name alone, without the controller, so it can be computed once and
    // kept.
    static const int skill2 = Animator::StringToHash("Skill_2");
    a.SetTrigger(skill2);
    w.Frame();
    EXPECT_EQ(a.CurrentStateName(), "Skill_2");
    a.SetBool(Animator::StringToHash("Skill_1_bool"), true);
    EXPECT_TRUE(a.GetBool("Skill_1_bool"));
}

TEST_F(AnimTest, MissingOrMismatchedParametersWarnOnceAndChangeNothing) {
    Animator& a = Make(Fighter());
    // Set three times, reported once: a mistake repeated in every frame does not fill the log.
    for (int i = 0; i < 3; ++i) a.SetBool("Stun", true);
    EXPECT_EQ(w.Log().Count("Animator on 'Body': parameter 'Stun' does not exist"), 1);
    // Attack exists but is a trigger, so setting it as a bool is refused and must not start the
    // attack.
    a.SetBool("Attack", true);
    EXPECT_TRUE(w.Logged("parameter 'Attack' is not of that kind"));
    EXPECT_FALSE(a.GetBool("Attack"));
    // Only the id is known here, so the message shows a number after '#' in place of a name.
    a.SetInteger(Animator::StringToHash("Missing"), 3);
    EXPECT_TRUE(w.Logged("parameter '#"));
    w.Frame();
    EXPECT_EQ(a.CurrentStateName(), "Idle");
}

// The recorder registers no method of this name, and the event at time 0 is due in the first
// frame.
TEST_F(AnimTest, AnEventNobodyReceivesIsReported) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Cast", 1.f).AddEvent(0.f, "PlayAudioOnAnimation");
    Make(c);
    w.Frame();
    EXPECT_TRUE(w.Logged("Animation event 'PlayAudioOnAnimation' of state 'Cast' on 'Body' has no receiver"));
}

TEST_F(AnimTest, AnEventThatStopsTheAnimatorEndsItsStep) {
    // The body-hiding event disables the animator: later events of that step do not fire.
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Die", 1.f).AddEvent(0.2f, "HideBody").AddEvent(0.3f, "StartParticleSystem", 1);
    Animator& a = Make(c);
    // The step passes both 0.2 and 0.3, but the animator is switched off at 0.2, so the second
    // event has to wait.
    a.Advance(0.5f);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"HideBody(0)"}));
    w.Advance(1.f);
    EXPECT_EQ(recorder->calls.size(), 1u) << "a disabled animator stays still";
    EXPECT_FALSE(a.Enabled());
    a.SetEnabled(true);
    // Going on from 0.2 for another 0.2 s passes 0.3. Had the time run on to 0.5 in the broken
    // step, the second event would be lost.
    w.Advance(0.2f);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"HideBody(0)", "StartParticleSystem(1)"}))
        << "running on, it takes up after the event that stopped it";
}

TEST_F(AnimTest, AnimatorsRunOnScaledTime) {
    Animator& a = Make(Fighter());
    // Half speed makes 0.4 s of world time 0.2 s in the state. The animator's own Speed multiplies
    // on top: 0.1 * 0.5 * 2 adds 0.1 and gives 0.3.
    Time::SetTimeScale(0.5f);
    w.Advance(0.4f);
    EXPECT_NEAR(a.StateTime(), 0.2f, 1e-4f);
    a.Speed = 2.f;
    w.Advance(0.1f);
    EXPECT_NEAR(a.StateTime(), 0.3f, 1e-4f);
}

}  // namespace
}  // namespace engine::anim
