/*
 * Builds a small lit 3D scene with three fighters and plays one life change on each. The
 * registered builder spawns every fighter at its starting life and hands its Stats, with the life
 * it should end at, to a single ChangeLife component. On its first Update that component sets
 * colours and selection, then writes each new life and calls PopUpLifeChange. PictureEffects
 * answers popup requests with world text, which FloatingText moves and finally destroys.
 * ChangeLife picks fighters by index, so their order in the table matters.
 */
#include "tests/app/FighterPanelsGallery.h"

#include <string>

#include "engine/anim/HeroBody.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/WorldText.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroPresentation.h"
#include "game/battle/Player.h"
#include "game/bodies/SetLifeBarsPosition.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"

namespace {

using engine::Color;
namespace palette = engine::palette;

// A floating number that rises and fades out.
class FloatingText : public engine::Component {
public:
    void Update() override {
        age_ += engine::Time::DeltaTime();
        transform().SetPosition(transform().Position() + engine::Vector3(0.f, 0.5f * engine::Time::DeltaTime(), 0.f));
        // At 0.5 units a second, a number climbs about 0.75 units before its whole object is
        // destroyed.
        if (age_ > 1.5f) engine::Runtime::Get().Destroy(&gameObject());
    }

private:
    float age_ = 0.f;
};

// The body's effects of the picture: floating numbers only.
class PictureEffects : public engine::Component,
                       public HeroEffectsController,
                       public DamageOutlineFlash,
                       public OtherEffects {
public:
    // The number gets an object without a parent, placed 1.2 to the side of the fighter and 1.6
    // above its origin, so it rises from that spot and does not follow the body. A type other than
    // Heal or Critical takes the damage colour.
    void PopUpDamageHealText(PopUpType type, std::string_view text) override {
        engine::GameObject& g = engine::Runtime::Get().CreateObject("PopUp");
        g.transform().SetPosition(transform().Position() + engine::Vector3(1.2f, 1.6f, 0.f));
        auto& t = g.AddComponent<engine::gfx::WorldText>();
        t.Text = std::string(text);
        t.Size = 0.55f;
        t.TextColor = type == PopUpType::Heal ? palette::Heal : type == PopUpType::Critical ? palette::Critical
                                                                                            : palette::Damage;
        g.AddComponent<FloatingText>();
    }
    void StartDamageFlash() override {}
    void StopAllParticles() override {}
};

// Facing is in degrees about the up axis. From is the life the fighter is spawned with, To the
// life ChangeLife gives it.
struct Fighter {
    const char* Name;
    engine::Vector3 At;
    float Facing;
    engine::gfx::BodyStyle Style;
    std::uint16_t Level, Team, Max;
    std::int16_t From, To;
    bool Healer;
};

// Assembles one fighter and returns its Stats, which ChangeLife keeps by pointer, so the object
// must outlive that component's first Update. The values are written directly with SetWithoutSync,
// as this scene starts no host.
Stats& Spawn(const Fighter& f) {
    engine::GameObject& g = engine::Runtime::Get().CreateObject(f.Name);
    g.SetTag("Player");
    g.transform().SetPosition(f.At);
    g.transform().SetRotation(engine::RotationAboutUp(f.Facing));
    engine::anim::BuildHeroBody(g, f.Style);
    // A body taller than 2 gets an anchor of its own for the life bars. For the ogre it sits at
    // 2.3 + 0.75 = 3.05 above the origin, and as a child it moves with the body.
    if (f.Style.Height > 2.f) {
        engine::GameObject& top = engine::Runtime::Get().CreateObject("LifeBarsPosition", &g);
        top.transform().SetLocalPosition({0.f, f.Style.Height + 0.75f, 0.f});
        g.AddComponent<SetLifeBarsPosition>().LifeBarsPositionsTransform = &top;
    }
    g.AddComponent<Player>();
    auto& stats = g.AddComponent<Stats>();
    g.AddComponent<HeroAnimations>();
    g.AddComponent<UiHeroController>();
    g.AddComponent<PictureEffects>();
    stats.HeroName.SetWithoutSync(engine::String(f.Name));
    stats.HeroLevel.SetWithoutSync(f.Level);
    stats.HeroTeam.SetWithoutSync(f.Team);
    stats.IsHealer.SetWithoutSync(f.Healer);
    stats.AttackDistance.SetWithoutSync(5.f);
    stats.MaxLifePoints.SetWithoutSync(f.Max);
    stats.LifePoints.SetWithoutSync(f.From);
    return stats;
}

// Once the panels are built: the colours the avatar buttons and the player object set, the
// selection of the healer, then each fighter's life change as its hook shows it.
class ChangeLife : public engine::Component {
public:
    // Pairs of a fighter and its new life, in the order of the table: 0 the knight, 1 the priest,
    // 2 the ogre. Update reads these three indexes without a check, so the list must be filled
    // before the first frame.
    std::vector<std::pair<Stats*, std::int16_t>> Changes;
    void Update() override {
        // Later frames stop here, so the colours, the selection and the popups are applied once.
        if (done_) return;
        done_ = true;
        Changes[0].first->gameObject().GetComponent<UiHeroController>()->SetLocalPlayerColors();
        Changes[1].first->gameObject().GetComponent<UiHeroController>()->SetAlliedPlayerColors();
        Changes[1].first->Player->SelectHero(true);
        // The ogre's body wants its panel higher, as a monster's model says.
        engine::GameObject& ogre = Changes[2].first->gameObject();
        // The ogre is passed as its own body model because Spawn puts SetLifeBarsPosition on the
        // fighter's object itself.
        ogre.GetComponent<UiHeroController>()->FollowBodyModel(ogre);
        for (auto& [stats, life] : Changes) {
            // The old life has to be read before the write, since the popup needs both values: the
            // knight goes from 120 to 95, the priest from 80 to 100, the ogre from 300 to 240.
            const std::int16_t old = stats->LifePoints;
            stats->LifePoints.SetWithoutSync(life);
            stats->PopUpLifeChange(old, life);
        }
    }

private:
    bool done_ = false;
};

}  // namespace

void RegisterFighterPanelsGallery() {
    engine::SceneManager::Register(kFighterPanelsGallery, [](engine::Scene&) {
        engine::Runtime& rt = engine::Runtime::Get();
        auto ground = engine::gfx::MakeMaterial(palette::Sand, 0.f);
        rt.CreateObject("Ground").AddComponent<engine::gfx::MeshRenderer>(
            engine::gfx::Share(engine::gfx::shapes::Plane(40.f, 40.f)), ground);
        auto& sun = rt.CreateObject("Sun").AddComponent<engine::gfx::DirectionalLight>();
        sun.transform().SetRotation(engine::EulerDegrees({52.f, -35.f, 0.f}));
        engine::GameObject& eye = rt.CreateObject("Main Camera");
        eye.SetTag("MainCamera");
        eye.transform().SetPosition({0.f, 6.2f, -8.5f});
        eye.AddComponent<engine::gfx::Camera>().FieldOfView = 40.f;
        // LookAt turns the camera from where it stands, so the position is set first.
        eye.transform().LookAt({0.f, 1.2f, 0.8f});

        engine::gfx::BodyStyle knight;
        knight.Head = engine::gfx::HeadGear::Helmet;
        knight.ShoulderPads = true;
        engine::gfx::BodyStyle priest;
        priest.Primary = Color::Hex(0xF2F2EA);
        priest.Secondary = palette::Gold;
        priest.Head = engine::gfx::HeadGear::Hood;
        engine::gfx::BodyStyle ogre;
        ogre.Primary = Color::Hex(0x5E4B3C);
        ogre.Skin = Color::Hex(0x7FA35B);
        ogre.Head = engine::gfx::HeadGear::Horns;
        ogre.Height = 2.3f;
        ogre.Bulk = 1.3f;
        // After the style come level, team, maximum life, life before, life after and the healer
        // flag. The knight and the priest share team 1; the ogre is alone in team 2.
        const Fighter fighters[] = {
            {"Knight", {-3.4f, 0.f, 0.f}, 200.f, knight, 12, 1, 120, 120, 95, false},
            {"Priest", {0.f, 0.f, 1.5f}, 180.f, priest, 9, 1, 100, 80, 100, true},
            {"Ogre", {3.6f, 0.f, 0.f}, 160.f, ogre, 15, 2, 300, 300, 240, false},
        };
        auto& change = rt.CreateObject("LifeChanges").AddComponent<ChangeLife>();
        for (const Fighter& f : fighters) change.Changes.emplace_back(&Spawn(f), f.To);
    });
}
