// What a body's animation clips call by name: a strike's effect, its hit effects on the closest
// points of what it touches and its sounds; a cast's sound and effect; the body hidden by its
// own clip.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/HeroBody.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TestWorld.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PrimitiveColliders.h"
#include "game/bodies/BodyEvents.h"

namespace {

using engine::gfx::ParticleSystem;

// Checks the animation event components through what they leave behind: playing particle systems,
// the active and enabled flags of the body, and the list of plays kept by the null audio backend.
// The fixture registers three short clips before each test and clears them after it, while the
// world holds the bodies and effects. One test calls the strike component directly, the other
// sends the events by name to a built body, as its clips do. Play counts add up within a test, so
// an unchanged count after a later event means that event made no sound.
class BodyEvents : public ::testing::Test {
protected:
    void SetUp() override {
        engine::audio::Audio::UseNullBackend();
        for (const char* clip : {"swing", "thud", "chant"})
            engine::audio::AudioClips::Register(clip, 1000, [] { return std::vector<float>(100, 0.2f); });
    }
    void TearDown() override { engine::audio::AudioClips::Clear(); }
    // Counts every play of the clip recorded so far, whichever source it came from.
    int Plays(const char* clip) const {
        int n = 0;
        for (const auto& play : engine::audio::Audio::Recorder()->Plays()) n += play.Clip == clip;
        return n;
    }
    ParticleSystem& Effect(const char* name) {
        return w.Create(name).AddComponent<ParticleSystem>();
    }
    engine::test::World w;
};

TEST_F(BodyEvents, AStrikePlacesOneHitEffectPerTouchedColliderWhileItHasThemAndSoundsOnce) {
    engine::GameObject& body = w.Create("Body");
    auto& source = body.AddComponent<engine::audio::AudioSource>();
    auto& strike = body.AddComponent<HeroEffectOnAnimation>();
    engine::GameObject& launch = w.Create("Launch");
    launch.transform().SetPosition({0.f, 1.f, 0.f});
    strike.AttackLaunchPoint = &launch;
    // The reach is measured from the launch point to the collider surfaces. With radius 0.5,
    // centres 1 and 1.2 away have surfaces at 0.5 and 0.7, while the one 8 away starts at 7.5,
    // beyond the reach of 2.
    strike.HitRadio = 2.f;
    strike.PlayerAudioSource = &source;
    strike.AttackSound = "thud";
    strike.AudioToPlay = {"swing"};
    strike.Effects.emplace_back(&Effect("Swing"));
    // One effect fewer than the four colliders in reach, so the strike has to stop placing them
    // when they run out.
    for (const char* name : {"Hit0", "Hit1", "Hit2"}) strike.HitEffects.emplace_back(&Effect(name));
    // Four colliders in reach, one out of it.
    const engine::Vector3 at[] = {{1.f, 1.f, 0.f}, {-1.f, 1.f, 0.f}, {0.f, 1.f, 1.2f}, {0.f, 1.f, -1.2f}, {8.f, 1.f, 0.f}};
    for (const auto& p : at) {
        engine::GameObject& g = w.Create("Target");
        g.transform().SetPosition(p);
        g.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    }
    w.Frame();
    // The strike finds its targets through physics, so the positions set above must reach it
    // first.
    engine::Physics::SyncTransforms();

    strike.StartParticleSystem(0);
    // All four touched colliders are counted, including the one left without an effect.
    EXPECT_EQ(strike.LastHits(), 4);
    EXPECT_TRUE(strike.Effects[0]->IsPlaying());
    std::vector<engine::Vector3> placed;
    for (const auto& hit : strike.HitEffects) {
        ASSERT_TRUE(hit->IsPlaying());
        // On the surface of its collider facing the strike: 0.5 or 0.7 away by the targets.
        const engine::Vector3 p = hit->transform().Position();
        const float d = engine::Distance(p, launch.transform().Position());
        EXPECT_TRUE(std::abs(d - 0.5f) < 0.05f || std::abs(d - 0.7f) < 0.05f) << d;
        // The nearest pair of different surface points, such as (0.5, 1, 0) and (0, 1, 0.7), is
        // about 0.86 apart, so a gap under 0.5 would mean two effects on one collider.
        for (const auto& other : placed) EXPECT_GT(engine::Distance(p, other), 0.5f) << "one effect per collider";
        placed.push_back(p);
    }
    // One strike sound for four colliders: it belongs to the strike, not to each hit.
    EXPECT_EQ(Plays("thud"), 1);
    EXPECT_EQ(Plays("swing"), 1);
    EXPECT_GE(source.Pitch(), 0.9f);
    EXPECT_LE(source.Pitch(), 1.1f);

    // Nothing in reach: no hit effect and no strike sound; an event beyond the sounds plays none.
    launch.transform().SetPosition({30.f, 1.f, 0.f});
    engine::Physics::SyncTransforms();
    // Still playing from the first strike; stopped here so that the check below can only see what
    // the second one starts.
    strike.HitEffects[0]->Stop(true, true);
    // Gives index 1 an effect while the sound list still ends at index 0, so the two lists are
    // seen to be bounded separately.
    strike.Effects.emplace_back(&Effect("Second"));
    strike.StartParticleSystem(1);
    EXPECT_EQ(strike.LastHits(), 0);
    EXPECT_FALSE(strike.HitEffects[0]->IsPlaying());
    EXPECT_TRUE(strike.Effects[1]->IsPlaying());
    EXPECT_EQ(Plays("thud"), 1);
    EXPECT_EQ(Plays("swing"), 1);
}

TEST_F(BodyEvents, TheBodysClipsReachTheirComponentsByName) {
    engine::GameObject& root = w.Create("BodyRoot");
    engine::anim::HeroBody built = engine::anim::BuildHeroBody(root, {});
    auto& source = root.AddComponent<engine::audio::AudioSource>();
    auto& cast = root.AddComponent<HeroEffectRangeOnAnimation>();
    cast.PlayerAudioSource = &source;
    cast.AudioToPlay = {"chant"};
    auto& hide = root.AddComponent<HideBodyByAnimation>();
    hide.Body = built.Rig->Body;
    hide.Animator = built.Animator;
    auto& special = root.AddComponent<SpecialAudioOnAnimation>();
    special.AudioSource = &source;
    special.AudioClip = "thud";
    w.Frame();

    // The cast's effect list is left empty, so index 0 is valid for its sounds alone.
    EXPECT_TRUE(root.SendMessage("StartParticleSystem", 0));
    EXPECT_EQ(Plays("chant"), 1) << "a cast without effects still sounds";
    // True here means that a component took the message, not that anything was shown or played.
    EXPECT_TRUE(root.SendMessage("StartParticleSystem", 3)) << "an index beyond both lists does nothing";
    EXPECT_TRUE(root.SendMessage("PlayAudioOnAnimation"));
    EXPECT_EQ(Plays("thud"), 1);
    EXPECT_TRUE(root.SendMessage("HideBody"));
    // Both are checked because hiding acts on two things: the body object is made inactive and the
    // animator is disabled.
    EXPECT_FALSE(built.Rig->Body->ActiveSelf());
    EXPECT_FALSE(built.Animator->Enabled());
}

}  // namespace
