// The server's animation decisions about a hero reach every client's animator under the names
// the body's controller uses; the running flag's hook runs on clients and at once on a host,
// never on a dedicated server.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/PlayerMovement.h"
#include "tests/game/battle/PartyKit.h"

namespace {

using engine::anim::ParameterType;

// Builds a controller with the parameter names and types that the hero's animation calls write to.
// It adds no transitions, so none can use up a trigger before a test reads it with GetBool.
std::shared_ptr<engine::anim::AnimatorController> BodyController() {
    auto c = std::make_shared<engine::anim::AnimatorController>();
    const std::pair<const char*, ParameterType> parameters[] = {
        {"Running", ParameterType::Bool},     {"Attack", ParameterType::Trigger},  {"AttackCount", ParameterType::Int},
        {"Dead", ParameterType::Bool},        {"LifePer", ParameterType::Float},   {"Stun", ParameterType::Bool},
        {"LaunchItem", ParameterType::Trigger}, {"Skill_3", ParameterType::Trigger}, {"Skill_4", ParameterType::Trigger},
        {"Skill_4_bool", ParameterType::Bool},
    };
    for (const auto& [name, type] : parameters) c->AddParameter(name, type);
    c->AddState("Idle", 1.f, true);
    return c;
}

// Gives a hero's copy its body and polymorph animators.
struct Bodies {
    // Kept apart so that a test can tell which of the two models a call reached.
    engine::anim::Animator* body = nullptr;
    engine::anim::Animator* polymorph = nullptr;
};
// Dresses one copy only: the server's hero and the client's are separate objects, and each needs
// its own call. The two animators share a controller but are separate components, each read on its
// own.
Bodies Dress(HeroAnimations& hero) {
    auto controller = BodyController();
    Bodies b;
    b.body = &engine::Runtime::Get().CreateObject("Body", &hero.gameObject()).AddComponent<engine::anim::Animator>(controller);
    b.polymorph =
        &engine::Runtime::Get().CreateObject("Polymorph", &hero.gameObject()).AddComponent<engine::anim::Animator>(controller);
    hero.PlayerAnimator = b.body;
    hero.PolymorphAnimator = b.polymorph;
    return b;
}

// Brings up a session with one joined client and one hero spawned at that client's request, then
// keeps the server's copy of the hero.
struct Match {
    partytest::Session s;
    engine::NetworkManager* client = nullptr;
    HeroAnimations* served = nullptr;

    explicit Match(bool host) {
        s.Start(host);
        client = &s.Join();
        // An EXPECT, because the fatal ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(s.AllReady());
        PlayerController& p = s.Member(*client, 1);
        engine::List<HeroUnlocked> heroes;
        heroes.Add(partytest::Record(0));
        // The hero is asked for through the client's own player object, so the request has to
        // cross the transport; the pumps below give it time to arrive before Heroes[0] is read.
        s.Local(*client).CmdSpawnHero(1, heroes, engine::List<std::uint16_t>(std::vector<std::uint16_t>(5, 0)));
        s.Pump(8);
        served = partytest::PartyOf(p).Heroes[0]->GetComponent<HeroAnimations>();
        // Here the test decides when the hero runs, not its walk.
        if (auto* walk = served->gameObject().GetComponent<PlayerMovement>()) walk->SetEnabled(false);
    }
    // Finds the client's copy by the network id both sides share. The result can be null, so tests
    // assert it before use.
    HeroAnimations* Copy() {
        return s.On<HeroAnimations>(*client, served->NetId());
    }
};

TEST(HeroAnimations, EachServerDecisionReachesTheClientsAnimatorAsNamed) {
    Match m(false);
    HeroAnimations* copy = m.Copy();
    ASSERT_TRUE(copy);
    // The animators are in place before the server acts, so they are there when the messages
    // arrive.
    Bodies seen = Dress(*copy);
    m.served->AttackAnimation(2);
    m.served->KillPlayerAnimation();
    // The number selects the parameter: 3 sets Skill_3. The Bool form with 4 fires Skill_4 and
    // also holds Skill_4_bool, which stays on until it is called with false.
    m.served->LaunchSkillAnimation(3);
    m.served->LaunchSkillAnimationBool(4, true);
    m.served->LaunchItemAnimation();
    m.s.Pump(6);
    EXPECT_TRUE(seen.body->GetBool("Attack"));
    EXPECT_EQ(seen.body->GetInteger("AttackCount"), 2);
    EXPECT_TRUE(seen.body->GetBool("Dead"));
    EXPECT_TRUE(seen.body->GetBool("Skill_3"));
    EXPECT_TRUE(seen.body->GetBool("Skill_4"));
    EXPECT_TRUE(seen.body->GetBool("Skill_4_bool"));
    EXPECT_TRUE(seen.body->GetBool("LaunchItem"));
    // Reviving clears the same Dead flag that the kill set, so the two calls must stay a pair.
    m.served->RevivePlayerAnimation();
    m.served->LaunchSkillAnimationBool(4, false);
    m.s.Pump(6);
    EXPECT_FALSE(seen.body->GetBool("Dead"));
    EXPECT_FALSE(seen.body->GetBool("Skill_4_bool"));

    // Called on the client's copy itself, so the values are there at once, with no pump in
    // between.
    copy->SetInjuryAnimationState(0.25f);
    copy->SetStunAnimation(true);
    EXPECT_EQ(seen.body->GetFloat("LifePer"), 0.25f);
    EXPECT_TRUE(seen.body->GetBool("Stun"));
}

// Running is a synchronised value with a hook, unlike the calls in the test above, so what matters
// is on which side the hook runs.
TEST(HeroAnimations, TheRunningHookRunsOnClientsAtOnceOnAHostAndNeverOnADedicatedServer) {
    {
        Match m(false);
        Bodies server = Dress(*m.served);
        Bodies client = Dress(*m.Copy());
        m.served->SetRunningAnimation(true);
        // Checked before pumping and again after it, so neither the setter nor a later frame may
        // run the hook on the dedicated server.
        EXPECT_FALSE(server.polymorph->GetBool("Running"));
        m.s.Pump(6);
        EXPECT_TRUE(client.polymorph->GetBool("Running"));
        EXPECT_FALSE(server.polymorph->GetBool("Running"));
        EXPECT_FALSE(client.body->GetBool("Running")) << "the running flag drives the polymorph model";
    }
    {
        Match m(true);
        Bodies host = Dress(*m.served);
        // No pump follows: on a host the setter itself has to run the hook.
        m.served->SetRunningAnimation(true);
        EXPECT_TRUE(host.polymorph->GetBool("Running"));
    }
}

TEST(HeroAnimations, ACopyWithoutAnimatorsTakesEveryCallAndTheRunningFlagSendsOnlyChanges) {
    // Dress is not called, so both copies have no animators and every call must cope with that.
    Match m(false);
    m.served->AttackAnimation(1);
    m.served->KillPlayerAnimation();
    m.served->SetRunningAnimation(false);
    // The flag starts out false, so setting false changes nothing. The zero also shows that the
    // attack and kill calls above mark no synchronised value as changed.
    EXPECT_EQ(m.served->SyncVarDirtyBits(), 0u) << "an unchanged running state is not sent";
    m.served->SetRunningAnimation(true);
    EXPECT_NE(m.served->SyncVarDirtyBits(), 0u);
    m.s.Pump(6);
    ASSERT_TRUE(m.Copy());
    // The value itself arrives even though the copy has no animator to show it on.
    EXPECT_TRUE(m.Copy()->RunningState.Get());
}

}  // namespace
