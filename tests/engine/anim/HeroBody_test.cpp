/*
 * Drives a hero body built by BuildHeroBody and checks the states its Animator reaches, the layout
 * of its objects, and where bones and mounts end up. The fixture builds a new world and body for
 * each test. A test that looks at motion sets Animator parameters, steps the world so that the
 * pose is applied, and then reads the rig. Hands and feet are found by pushing a local point on a
 * limb through that limb's transform.
 */
#include "engine/anim/HeroBody.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/TestWorld.h"

namespace engine::anim {
namespace {

class AnimHero : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& root = w.Create("HeroBody");
        hero = BuildHeroBody(root, gfx::BodyStyle{});
    }
    Animator& A() { return *hero.Animator; }
    Vector3 Bone(gfx::Bone b) { return hero.Rig->BoneTransform(b)->Position(); }

    // Declared before hero, so it is built first and destroyed last: hero refers to objects that
    // live in this world.
    test::World w;
    HeroBody hero;
};

TEST_F(AnimHero, TheControllerFollowsWhatTheBattleSets) {
    struct Step {
        std::function<void(Animator&)> set;
        float wait;
        const char* state;
    };
    // The steps share one animator, so each starts from the state and parameters the earlier ones
    // left. Running stays true from the second step until the fifth clears it, which is why the
    // end of the blow in the fourth leads back to Run and not to Idle.
    const Step steps[] = {
        {[](Animator&) {}, 0.1f, "Idle"},
        {[](Animator& a) { a.SetBool("Running", true); }, 0.1f, "Run"},
        {[](Animator& a) { a.SetTrigger("Attack"); }, 0.1f, "Attack"},
        {[](Animator&) {}, 0.7f, "Run"},  // the blow ends, the hero still runs
        {[](Animator& a) { a.SetBool("Running", false); a.SetTrigger("Attack"); a.SetInteger("AttackCount", 1); },
         0.1f, "Attack2"},
        {[](Animator& a) { a.SetTrigger(Format("Skill_{0}", 3)); a.SetBool(Format("Skill_{0}_bool", 3), true); }, 0.1f,
         "Skill_3"},
        {[](Animator&) {}, 2.f, "Channel_3"},  // held as long as the skill lasts
        {[](Animator& a) { a.SetBool("Skill_3_bool", false); }, 0.1f, "Idle"},
        {[](Animator& a) { a.SetTrigger("Skill_1"); }, 1.f, "Idle"},  // not held: one cast
        {[](Animator& a) { a.SetTrigger("LaunchItem"); }, 0.1f, "LaunchItem"},
        {[](Animator& a) { a.SetBool("Stun", true); }, 0.1f, "Stun"},
        {[](Animator& a) { a.SetBool("Stun", false); }, 0.1f, "Idle"},
        {[](Animator& a) { a.SetBool("Dead", true); }, 0.5f, "Dead"},
        {[](Animator& a) { a.SetBool("Dead", false); }, 0.1f, "Idle"},
    };
    int i = 0;
    for (const Step& s : steps) {
        s.set(A());
        w.Advance(s.wait);
        EXPECT_EQ(A().CurrentStateName(), s.state) << "step " << i;
        ++i;
    }
}

TEST_F(AnimHero, TheBodyIsLaidOutAsTheBattleCodeExpects) {
    GameObject& root = hero.Rig->gameObject();
    GameObject* body = root.FirstChild();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Name(), "Body");
    auto* renderer = body->FirstChild()->GetComponent<gfx::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << "the body's first child carries the renderer";
    EXPECT_EQ(renderer->Bones.size(), static_cast<std::size_t>(gfx::kBoneCount));
    for (const char* mount : {"WeaponPosition", "WeaponPosition2", "LaunchPosition"})
        EXPECT_NE(root.FindChild(mount), nullptr) << mount;

    GameObject& sword = gfx::BuildWeapon(*hero.Rig->WeaponMount, gfx::WeaponShape::Sword);
    EXPECT_EQ(sword.Parent(), hero.Rig->WeaponMount.get());
    // The sword hangs from the weapon mount and not from Body, so switching Body off must take
    // only the body's renderer out of the registry.
    body->SetActive(false);
    const auto& drawn = gfx::Registry<gfx::MeshRenderer>::Items();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), renderer), 0) << "the hidden body is not drawn";
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), sword.GetComponent<gfx::MeshRenderer>()), 1)
        << "the weapon is hidden on its own";
}

TEST_F(AnimHero, MountsFollowTheHandsThroughASwing) {
    w.Frame();
    const Vector3 rest = hero.Rig->WeaponMount->transform().Position();
    EXPECT_LT(rest.y, 1.f) << "the hand hangs at the side";
    A().SetTrigger("Attack");
    float highest = rest.y;
    // The mount is compared in every frame with the point 0.6 down the arm's own y axis. A mount
    // placed before the arm is posed, or one frame late, would drift from it during the fast part
    // of the swing.
    for (int i = 0; i < 30; ++i) {
        w.Frame();
        Transform* arm = hero.Rig->BoneTransform(gfx::Bone::ArmR);
        Vector3 hand = arm->TransformPoint({0.f, -0.6f, 0.f});
        ASSERT_LT(Distance(hero.Rig->WeaponMount->transform().Position(), hand), 1e-4f) << "frame " << i;
        highest = std::max(highest, hand.y);
    }
    EXPECT_GT(highest, 1.8f) << "the overhead blow lifts the weapon above the head";
}

TEST_F(AnimHero, RunningSwingsTheLegsInTurnAndDeathLaysTheBodyDown) {
    A().SetBool("Running", true);
    // Both start far outside any real offset, so the first frame replaces them.
    float minFront = 1e9f, maxFront = -1e9f;
    for (int i = 0; i < 40; ++i) {
        w.Frame();
        // The left foot ahead of the right one, then behind it.
        float front = hero.Rig->BoneTransform(gfx::Bone::LegL)->TransformPoint({0.f, -0.6f, 0.f}).z -
                      hero.Rig->BoneTransform(gfx::Bone::LegR)->TransformPoint({0.f, -0.6f, 0.f}).z;
        minFront = std::min(minFront, front);
        maxFront = std::max(maxFront, front);
    }
    // Both signs are needed: legs frozen in one stride would pass one limit but never the other.
    EXPECT_GT(maxFront, 0.3f);
    EXPECT_LT(minFront, -0.3f);

    // Running is still true here, so death has to win over it.
    A().SetBool("Dead", true);
    w.Advance(1.2f);
    EXPECT_LT(Bone(gfx::Bone::Hips).y, 0.3f);
    EXPECT_LT(Bone(gfx::Bone::Head).y, 0.5f) << "the head is on the ground";
    A().SetBool("Dead", false);
    w.Advance(1.f);
    EXPECT_GT(Bone(gfx::Bone::Head).y, 1.3f) << "standing again after the revive";
}

TEST_F(AnimHero, ATallBodyCarriesItsMountsAtItsScale) {
    GameObject& root = w.Create("Ogre");
    gfx::BodyStyle ogre;
    // The expected mount scale follows from this height: 1.5 fits a base height of 1.7, as 2.55 /
    // 1.7 = 1.5.
    ogre.Height = 2.55f;
    HeroBody big = BuildHeroBody(root, ogre);
    w.Frame();
    EXPECT_NEAR(big.Rig->WeaponMount->transform().LossyScale().x, 1.5f, 1e-4f);
    EXPECT_GT(big.Rig->BoneTransform(gfx::Bone::Head)->Position().y, 2.f);
    EXPECT_GT(big.Rig->LaunchPoint->transform().Position().z, 0.5f) << "in front of the chest";
}

}  // namespace
}  // namespace engine::anim
