// What a client shows on a hero: floating numbers, value icons, the body's skill effects and
// the outline flash of a hit.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/WorldText.h"
#include "engine/ui/Image.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroEffects.h"
#include "game/battle/Player.h"

namespace {

namespace gfx = engine::gfx;
using PopUpType = HeroEffectsController::PopUpType;

// Looping keeps the system playing until something stops it, so a later IsPlaying that is false
// means it was stopped and did not simply run out. The pointer stays valid as long as the parent's
// child object lives.
gfx::ParticleSystem* Particles(engine::GameObject& parent, const char* name) {
    auto& p = engine::Runtime::Get().CreateObject(name, &parent).AddComponent<gfx::ParticleSystem>();
    p.Settings.Looping = true;
    return &p;
}

// A hero with its effects built and a body root carrying the body's effects.
struct Hero {
    // The world owns the objects that the pointers below refer to, so they are valid only as long
    // as this struct lives.
    engine::test::World world;
    engine::GameObject* hero = nullptr;
    HeroEffects* fx = nullptr;
    BodyEffects* body = nullptr;

    Hero() {
        // Comes first, because the hero's effects are built from these templates.
        battle::RegisterHeroEffectTemplates();
        hero = &world.Create("Hero");
        hero->AddComponent<Player>();
        fx = &hero->AddComponent<HeroEffects>();
        engine::GameObject& root = world.Create("Body", hero);
        battle::AddBodyEffects(root);
        body = root.GetComponent<BodyEffects>();
        // Runs the components' start-up. Before this frame the effects are not yet built, and the
        // tests read them right after construction.
        world.Frame();
    }
    // Searches the whole world and not the hero's children, because a floating text is not
    // attached to its hero.
    std::vector<gfx::WorldText*> Texts() const { return engine::FindObjectsOfType<gfx::WorldText>(); }
};

TEST(HeroEffects, FloatingTextsTakeTheirKindsColourAtThePopUpPointAndStayThere) {
    struct Case {
        PopUpType type;
        std::string text;
        engine::Color color;
        float size;  // the critical template is the larger one
        int bodyEffect;
    };
    const Case cases[] = {
        {PopUpType::Damage, "125", engine::palette::Damage, 0.42f, 0},
        {PopUpType::Heal, "+40", engine::palette::Heal, 0.42f, 1},
        {PopUpType::Damage, "0", engine::palette::Damage, 0.42f, 0},
        {PopUpType::Critical, "Critical +30", engine::palette::Critical, 0.62f, 0},
        {PopUpType::Damage, "Inmune", engine::palette::Damage, 0.42f, 0},
    };
    for (const Case& c : cases) {
        // A new hero for each case, so that a text or a playing effect left by the one before
        // cannot be counted.
        Hero h;
        h.fx->PopUpDamageHealText(c.type, c.text);
        const auto texts = h.Texts();
        ASSERT_EQ(texts.size(), 1u) << c.text;
        const gfx::WorldText& t = *texts[0];
        EXPECT_EQ(t.Text, c.text);
        EXPECT_EQ(t.TextColor, c.color) << c.text;
        EXPECT_EQ(t.Size, c.size) << c.text;
        EXPECT_EQ(t.gameObject().Parent(), nullptr) << "not attached to the hero";
        EXPECT_EQ(t.transform().Position(), h.fx->PopUpInitialPosition->transform().Position());
        EXPECT_TRUE(h.body->OnDamageEffects[static_cast<std::size_t>(c.bodyEffect)]->IsPlaying()) << c.text;
        // 1 - bodyEffect names the other effect: for a heal, 1 becomes 0, so the damage effect
        // must stay silent, and for damage or a critical it is the other way round.
        EXPECT_FALSE(h.body->OnDamageEffects[static_cast<std::size_t>(1 - c.bodyEffect)]->IsPlaying()) << c.text;

        // The hero walks on; the number rises where it appeared and is gone within a second.
        h.hero->transform().SetPosition({5.f, 0.f, 0.f});
        h.world.Advance(0.3f);
        ASSERT_EQ(h.Texts().size(), 1u);
        // The hero now stands at x = 5, so an x close to 0 shows that the text kept its place.
        EXPECT_LT(std::abs(h.Texts()[0]->transform().Position().x), 1e-4f);
        h.world.Advance(0.7f);
        // 0.3 and 0.7 seconds have passed since it appeared, one second in all.
        EXPECT_TRUE(h.Texts().empty()) << c.text;
    }
}

TEST(HeroEffects, APopUpOfAnUnknownKindOrWithoutItsTemplateShowsNothingAndThrowsNothing) {
    Hero h;
    // The text component throws on an unknown kind, as shown further down; through the hero's
    // effects no exception may come out.
    EXPECT_NO_THROW(h.fx->PopUpDamageHealText(static_cast<PopUpType>(7), "12"));
    h.fx->PopUpText = "NoSuchTemplate";
    EXPECT_NO_THROW(h.fx->PopUpDamageHealText(PopUpType::Damage, "12"));
    EXPECT_TRUE(h.Texts().empty());
    // Effect 0 is the one that a damage text would play, so a pop-up without its template leaves
    // the body quiet too.
    EXPECT_FALSE(h.body->OnDamageEffects[0]->IsPlaying());

    // The text itself refuses an unknown kind and keeps what it had.
    PopUpComponent& popUp = h.world.Create("Text").AddComponent<PopUpComponent>();
    // Wired by hand, because this text is not made from a template.
    popUp.PopUpText = &popUp.gameObject().AddComponent<gfx::WorldText>();
    popUp.SetPopUpSettings(PopUpType::Heal, "+5");
    // The refusal has to come before anything is written. If the text or colour were set first,
    // the two checks below would find "9" or another colour instead of the heal's values.
    EXPECT_THROW(popUp.SetPopUpSettings(static_cast<PopUpType>(3), "9"), std::out_of_range);
    EXPECT_EQ(popUp.PopUpText->Text, "+5");
    EXPECT_EQ(popUp.PopUpText->TextColor, engine::palette::Heal);
}

TEST(HeroEffects, ValueIconsSetTheirSpritesEvenWhenHiddenAndTheLastCallWinsTheLastingEffect) {
    Hero h;
    HeroEffects& fx = *h.fx;
    // Attack raised by 20, then back to 0.
    fx.ActiveDamageBuff(true, true);
    // The first argument switches the icon, the second picks the positive or negative look. They
    // are independent, so the call with two falses below hides the icon and still gives it the
    // negative sprites.
    EXPECT_TRUE(fx.AttackBuff.Icon->gameObject().ActiveSelf());
    EXPECT_EQ(fx.AttackBuff.Icon->SpriteName, fx.PositiveBuffSprite);
    EXPECT_TRUE(fx.PositiveBuff->IsPlaying());
    EXPECT_TRUE(fx.AttackUpActive->IsPlaying());
    fx.ActiveDamageBuff(false, false);
    EXPECT_FALSE(fx.AttackBuff.Icon->gameObject().ActiveSelf());
    EXPECT_EQ(fx.AttackBuff.Icon->SpriteName, fx.NegativeBuffSprite);
    EXPECT_EQ(fx.AttackBuff.Arrow->SpriteName, fx.NegativeArrowSprite);
    EXPECT_EQ(fx.AttackBuff.Arrow->color, fx.NegativeColor);
    EXPECT_TRUE(fx.NegativeBuff->IsPlaying()) << "the burst plays also when the icon goes";
    EXPECT_FALSE(fx.AttackUpActive->IsPlaying());

    // Attack raised, then magic attack lowered: the shared lasting effect stops.
    fx.ActiveDamageBuff(true, true);
    // Attack and magic attack share AttackUpActive, and the last call decides it. The attack icon
    // is still up at this point, so the icon and the lasting effect can disagree.
    fx.ActiveMagicDamageBuff(true, false);
    EXPECT_TRUE(fx.AttackBuff.Icon->gameObject().ActiveSelf());
    EXPECT_FALSE(fx.AttackUpActive->IsPlaying());

    // The attack-speed icon plays no burst.
    fx.PositiveBuff->Stop(true, true);
    // The positive burst was left playing by the earlier calls and is stopped just before, so it
    // could only be playing afterwards if this call had started it.
    fx.ActiveAttackSpeedBuff(true, true);
    EXPECT_TRUE(fx.AttackSpeedChange.Icon->gameObject().ActiveSelf());
    EXPECT_FALSE(fx.PositiveBuff->IsPlaying());

    // The status icons show and burst only when switched on.
    fx.NegativeBuff->Stop(true, true);
    // Switched off while the burst is stopped, so a burst would show up here; the call after it
    // switches another status on and does start one.
    fx.ActiveDontMoveNegativeBuff(false);
    EXPECT_FALSE(fx.NegativeBuff->IsPlaying());
    fx.ActivateHealReductionNegativeBuff(true);
    EXPECT_TRUE(fx.HealReduction->ActiveSelf());
    EXPECT_TRUE(fx.NegativeBuff->IsPlaying());
}

TEST(HeroEffects, APolymorphSwapsTheBodyAndWeaponsForItsModelWithOneSound) {
    Hero h;
    // Set before the polymorph asks for its sound, so the test needs no audio device.
    engine::audio::Audio::UseNullBackend();
    Player& p = *h.hero->GetComponent<Player>();
    // Stand-alone objects take the place of a catalogue body, since the swap only needs the
    // pointers on the player.
    p.HeroBody = &h.world.Create("Drawn", &h.body->gameObject());
    p.HeroWeapon = &h.world.Create("Sword", p.HeroBody.get());
    h.fx->ActivePolymorph(true);
    EXPECT_TRUE(h.fx->PolymorphChicken->ActiveSelf());
    EXPECT_FALSE(p.HeroBody->ActiveSelf());
    // The sword is a child of the body, but ActiveSelf reads an object's own switch and not its
    // parent's, so this passes only if the weapon was switched off itself.
    EXPECT_FALSE(p.HeroWeapon->ActiveSelf());
    EXPECT_TRUE(h.fx->PolymorphEffect->IsPlaying());
    h.fx->ActivePolymorph(false);
    EXPECT_FALSE(h.fx->PolymorphChicken->ActiveSelf());
    EXPECT_TRUE(p.HeroBody->ActiveSelf());
    EXPECT_TRUE(p.HeroWeapon->ActiveSelf());
}

TEST(HeroEffects, ThePolymorphModelHopsWhileItsHeroRunsAndStandsWhileItStands) {
    engine::test::World world;
    battle::RegisterHeroEffectTemplates();
    engine::GameObject& hero = world.Create("Hero");
    hero.AddComponent<Player>();
    auto& animations = hero.AddComponent<HeroAnimations>();
    auto& fx = hero.AddComponent<HeroEffects>();
    world.Frame();
    ASSERT_NE(animations.PolymorphAnimator.get(), nullptr);
    // The hero's animations must drive the animator on the very model that the effects show, or
    // the hops would happen on something unseen.
    EXPECT_EQ(&animations.PolymorphAnimator->gameObject(), fx.PolymorphChicken.get());
    engine::GameObject& model = *fx.PolymorphChicken;
    const float rest = model.transform().LocalPosition().y;
    // The highest the model stands over `seconds`, and where it ends.
    auto highest = [&](float seconds) {
        float top = -1e9f;
        // Steps in frames of 0.02 seconds, about 25 for half a second, and keeps the maximum,
        // because a hop may be back on the ground by the last frame.
        for (float t = 0.f; t < seconds; t += 0.02f) {
            world.Frame(0.02f);
            top = std::max(top, model.transform().LocalPosition().y);
        }
        return top;
    };
    fx.ActivePolymorph(true);
    EXPECT_NEAR(highest(0.5f), rest, 1e-4f) << "it stands while its hero stands";
    // The second argument is the new state: (false, true) starts the hopping and (true, false)
    // further down ends it.
    animations.RunningAnimation(false, true);
    EXPECT_GT(highest(0.5f), rest + 0.15f) << "it hops while its hero runs";
    animations.RunningAnimation(true, false);
    // Called only to let 0.3 seconds pass so that a hop in progress can land; the height it
    // returns is not needed.
    highest(0.3f);
    EXPECT_NEAR(model.transform().LocalPosition().y, rest, 1e-4f);

    // A hero already running when the polymorph starts: the model runs from its first frame.
    fx.ActivePolymorph(false);
    // Written straight to the field without calling RunningAnimation, so the model can learn of
    // the running only when the polymorph starts.
    animations.RunningState = true;
    fx.ActivePolymorph(true);
    EXPECT_TRUE(animations.PolymorphAnimator->GetBool("Running"));
}

TEST(BodyEffects, ASkillsEffectsPlayTogetherWithOnlyTheClipsThatExistAndTimersCancelNothing) {
    Hero h;
    engine::audio::Audio::UseNullBackend();
    engine::audio::AudioClips::Register("clip0", 1000, [] { return std::vector<float>(100, 0.1f); });
    BodyEffects& body = *h.body;
    engine::GameObject& root = body.gameObject();
    body.AudioClips = {"clip0", "clip1"};
    // Each entry holds the skill, its particle system and an index into AudioClips. Skill 4 has
    // two entries, one with index 0 for clip0 and one with 7, which lies beyond the list of two;
    // skill 5 is there to show that other skills stay still.
    body.ParticleEffects = {{4, Particles(root, "A"), 0}, {4, Particles(root, "B"), 7}, {5, Particles(root, "C"), 1}};
    EXPECT_EQ(ParticleEffect{}.AudioToPlayIndex, -1);

    body.ActivateEffect(4, true);
    EXPECT_TRUE(body.ParticleEffects[0].ParticleSystem->IsPlaying());
    EXPECT_TRUE(body.ParticleEffects[1].ParticleSystem->IsPlaying());
    EXPECT_FALSE(body.ParticleEffects[2].ParticleSystem->IsPlaying());
    const auto& plays = engine::audio::Audio::Recorder()->Plays();
    ASSERT_EQ(plays.size(), 1u) << "index 7 names no clip";
    EXPECT_EQ(plays[0].Clip, "clip0");
    // Stops the looping systems, so that the timed part starts from silence.
    body.StopAllParticles();

    // Two timed activations a second apart: the first timer ends both.
    body.ActivateEffectByTime(4, 3.f);
    h.world.Advance(1.f);
    body.ActivateEffectByTime(4, 3.f);
    // Counted from the first activation, its timer ends at 3 seconds and the second's at 4. This
    // check falls at 2.95, still playing, and the next at 3.05, already stopped, so the later
    // activation did not extend the effect.
    h.world.Advance(1.95f);
    EXPECT_TRUE(body.ParticleEffects[0].ParticleSystem->IsPlaying());
    h.world.Advance(0.1f);
    EXPECT_FALSE(body.ParticleEffects[0].ParticleSystem->IsPlaying());
    EXPECT_FALSE(body.ParticleEffects[1].ParticleSystem->IsPlaying());
    EXPECT_EQ(plays.size(), 1u) << "timed effects play no sound";
    // The clips are registered for the whole process, so they are cleared for the tests that
    // follow.
    engine::audio::AudioClips::Clear();
}

TEST(BodyOutlineFlash, ARestartedFlashIsBackAtFullRedAndTheSharedMaterialsReturnAtTheEnd) {
    engine::test::World w;
    engine::GameObject& root = w.Create("Body");
    auto shared = gfx::MakeMaterial(engine::palette::Steel, 1.5f);
    auto& part = w.Create("Arm", &root).AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Box({1.f, 1.f, 1.f})), shared);
    // Added after the arm exists, because the flash collects the renderers it finds under the
    // root; the next checks confirm the one it found and its outline width.
    battle::AddBodyEffects(root);
    BodyOutlineFlash& flash = *root.GetComponent<BodyOutlineFlash>();
    ASSERT_EQ(flash.m_BorderBaseMaterial.size(), 1u);
    EXPECT_EQ(flash.m_BorderBaseThickness, 1.5f);

    flash.StartDamageFlash();
    w.Advance(0.1f, 0.01f);
    EXPECT_TRUE(part.HasOwnMaterial());
    EXPECT_LT(part.ActiveMaterial().OutlineColor.r, 0.5f) << "fading towards black";
    // Restarted 0.1 seconds into the first flash, while the red is already below half.
    flash.StartDamageFlash();
    w.Frame(0.001f);
    EXPECT_NEAR(part.ActiveMaterial().OutlineColor.r, 1.f, 0.01f);
    EXPECT_NEAR(part.ActiveMaterial().OutlineWidth, 4.f, 0.05f);
    // About 0.146 seconds after the restart and 0.246 after the first start. The first flash would
    // be over by now, so still flashing means that the restart began the time anew; another 0.01
    // seconds then ends it.
    w.Advance(0.145f, 0.01f);
    EXPECT_TRUE(part.HasOwnMaterial()) << "still flashing";
    w.Advance(0.01f, 0.01f);
    EXPECT_FALSE(part.HasOwnMaterial());
    // The same material object as before and not an equal copy, so the arm again follows changes
    // made to the shared one.
    EXPECT_EQ(part.SharedMaterial(), shared);
    EXPECT_EQ(part.ActiveMaterial().OutlineWidth, 1.5f);
}

}  // namespace
