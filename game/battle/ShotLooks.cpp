/*
 * Builds what a client sees of a moving shot, and the sparks left where it ends. AddShotLook
 * stores a colour and a size on a ShotLook component, and Start later turns them into three
 * children of the shot: a core sphere, a particle trail and a shadow disc. The trail is handed to
 * TrailsFollows together with the name of the spark template, so RegisterShotLookTemplates has to
 * run before the first trail asks for it.
 */
#include "game/battle/ShotLooks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/physics/LayerMask.h"
#include "game/battle/Damage.h"
#include "game/battle/HeroPresentation.h"
#include "game/battle/VisualHelpers.h"
#include "game/battle/skills/SkillBase.h"

namespace gfx = engine::gfx;

namespace {

// How long a trail lingers at the end of its shot, and its particles' life.
constexpr float kTrailLinger = 0.35f;

// Makes a material that ignores lighting and casts no shadow. Pass transparent for a colour with
// an alpha below one: the shadow disc at 0.35 needs it, the solid core does not.
gfx::MaterialPtr Unlit(const engine::Color& color, bool transparent) {
    auto material = gfx::MakeMaterial(color, 0.f);
    material->Lit = false;
    material->Transparent = transparent;
    material->CastShadows = false;
    return material;
}

// Only sets the system up; the caller has to call Play. At 60 particles a second living at most
// 0.35 seconds, about 21 are alive at once.
gfx::ParticleSystem& Trail(engine::GameObject& g, const engine::Color& color, float size) {
    auto& p = g.AddComponent<gfx::ParticleSystem>();
    p.Settings.Looping = true;
    p.Settings.RateOverTime = 60.f;
    p.Settings.LifetimeMin = 0.15f;
    p.Settings.LifetimeMax = kTrailLinger;
    p.Settings.SpeedMin = 0.f;
    p.Settings.SpeedMax = 0.3f;
    // With the default shot size of 0.2 the caller passes 0.28, so particles measure 0.168 to 0.28
    // and start within 0.084 of the centre.
    p.Settings.SizeMin = size * 0.6f;
    p.Settings.SizeMax = size;
    p.Settings.Gravity = {0.f, 0.f, 0.f};
    p.Settings.ShapeRadius = size * 0.3f;
    p.Settings.StartColor = color;
    p.Settings.EndColor = color.WithAlpha(0.f);
    return p;
}

}  // namespace

void ShotLook::Start() {
    engine::GameObject& shot = gameObject();
    // Leaving here keeps the shot bare: no child objects, particles or ground tracking are added
    // to it.
    if (!battle::SeenByAClient(shot)) return;
    engine::Runtime& rt = engine::Runtime::Get();

    engine::GameObject& core = rt.CreateObject("Core", &shot);
    core.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Sphere(Size, 12, 8)), Unlit(Color, false));

    // The trail leaves the shot at once and follows it at half the way a frame.
    engine::GameObject& trail = rt.CreateObject("Trail", &shot);
    Trail(trail, Color, Size * 1.4f).Play();
    auto& follow = trail.AddComponent<TrailsFollows>();
    follow.Target = &shot;
    follow.TimeToDestroy = kTrailLinger;
    follow.DestroyEffect = kShotSparksTemplate;

    // A dark disc on the ground under the shot; the disc's face turns up towards it.
    engine::GameObject& shadow = rt.CreateObject("Shadow", &shot);
    engine::GameObject& disc = rt.CreateObject("Disc", &shadow);
    // The quarter turn sits on the child, so KeepShadowOnGround can handle the holder's transform
    // without undoing it.
    disc.transform().SetLocalRotation(engine::EulerDegrees({90.f, 0.f, 0.f}));
    disc.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Cylinder(Size * 1.6f, 0.01f, 16)),
                                         Unlit(engine::palette::Black.WithAlpha(0.35f), true));
    auto& ground = shot.AddComponent<KeepShadowOnGround>();
    ground.ShadowTransform = &shadow;
    // Skill objects and things that hits ignore are taken out of the mask, so that neither counts
    // as ground for the shadow.
    ground.GroundLayer = engine::kAllLayers & ~engine::LayerBit(kSkillObjectsLayer) & ~engine::LayerBit(kHitsIgnoreLayer);
}

void AddShotLook(engine::GameObject& shot, const engine::Color& color, float size) {
    // Start reads both fields, so they must be set before it runs; changing them afterwards does
    // not alter a look already built.
    auto& look = shot.AddComponent<ShotLook>();
    look.Color = color;
    look.Size = size;
}

void RegisterShotLookTemplates() {
    engine::Templates::Register(kShotSparksTemplate, [](engine::GameObject& g) {
        auto& p = g.AddComponent<gfx::ParticleSystem>();
        p.Settings.Duration = 0.4f;
        p.Settings.Bursts = {{0.f, 14}};
        p.Settings.LifetimeMin = 0.2f;
        p.Settings.LifetimeMax = 0.5f;
        p.Settings.SpeedMin = 1.f;
        p.Settings.SpeedMax = 3.f;
        p.Settings.SizeMin = 0.06f;
        p.Settings.SizeMax = 0.14f;
        p.Settings.StartColor = engine::palette::Gold;
        p.Settings.EndColor = engine::palette::Amber.WithAlpha(0.f);
        p.Play();
        g.AddComponent<UnparentAndDestroy>();
    });
}
