// The body and weapon models of the hero tables, registered as templates under the names the
// tables give them. Bodies are made of primitives, their look chosen by class (heroes) or by
// class and place in the table (monsters); weapons by weapon kind, their accent by rarity.

#include "game/bodies/BodyCatalogue.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/HeroBody.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/gfx/BodyModel.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/ParticleSystem.h"
#include "game/bodies/BodyEvents.h"
#include "game/bodies/HandleWeaponPosition.h"
#include "game/bodies/SetLifeBarsPosition.h"
#include "game/bodies/WeaponAnimator.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/Hero.h"

namespace gfx = engine::gfx;
namespace p = engine::palette;

namespace {

// Each case sets only what tells its class apart; everything else keeps the BodyStyle defaults.
// MonsterLook starts from this result too, so a change to a class's head gear, cape or shoulder
// pads also shows on the monsters of that class.
gfx::BodyStyle HeroLook(Hero::ClassType type) {
    using C = Hero::ClassType;
    gfx::BodyStyle s;
    switch (type) {
        case C::Knight: case C::Paladin: case C::PaladinHoly:
            s.Primary = p::Azure, s.Head = gfx::HeadGear::Helmet, s.ShoulderPads = true, s.Bulk = 1.15f;
            break;
        case C::Sorcerer: case C::Warlock:
            s.Primary = p::Violet, s.Head = gfx::HeadGear::Hat, s.Cape = true;
            break;
        case C::Priest: s.Primary = p::White, s.Secondary = p::Gold, s.Head = gfx::HeadGear::Hood; break;
        case C::Archer: s.Primary = p::Emerald, s.Head = gfx::HeadGear::Hood; break;
        case C::Thief: s.Primary = p::StoneDark, s.Head = gfx::HeadGear::Hood, s.Bulk = 0.9f; break;
        case C::Druid: s.Primary = p::Grass, s.Head = gfx::HeadGear::Horns; break;
        case C::Alchemist: case C::Engineering: s.Primary = p::Teal, s.Head = gfx::HeadGear::Hair; break;
        case C::Berserk: s.Primary = p::Crimson, s.Head = gfx::HeadGear::Horns, s.Bulk = 1.2f; break;
        case C::Boss: s.Primary = p::Amber, s.Head = gfx::HeadGear::Crown, s.Cape = true; break;
        case C::Squire: s.Primary = p::Amber, s.ShoulderPads = true; break;
    }
    return s;
}

// Monsters: the build by class (small and quick, squat, heavy, towering), the colour by their
// place in the table, so that two monsters of one class still differ.
gfx::BodyStyle MonsterLook(const Hero& hero, std::size_t place) {
    using C = Hero::ClassType;
    static const engine::Color kSkins[] = {
        engine::Color::Hex(0x7A8C5A), engine::Color::Hex(0x8C5A7A), engine::Color::Hex(0x5A7A8C),
        engine::Color::Hex(0xA06A3C), engine::Color::Hex(0x6A6A7E), engine::Color::Hex(0x4E8C6E),
        engine::Color::Hex(0x9C4A4A), engine::Color::Hex(0xB0A070)};
    static const engine::Color kCloth[] = {p::Crimson, p::StoneDark, p::Violet, p::Leather,
                                           p::Teal,    p::Amber,     p::Emerald, engine::Color::Hex(0x2E2A3A)};
    // Starting from the class look keeps its head gear, cape and shoulder pads; the colours below
    // then replace the class's own Primary and Secondary.
    gfx::BodyStyle s = HeroLook(hero.ClassHeroType);
    s.Skin = kSkins[place % std::size(kSkins)];
    // The step of 3 shares no factor with the 8 cloths, so eight neighbouring places get eight
    // different ones. Place 9 takes skin 9 % 8 = 1, cloth 27 % 8 = 3 (Leather) and secondary 12 %
    // 8 = 4. The secondary sits three entries past the skin, so the two never match. The whole
    // colour set repeats every eight places.
    s.Primary = kCloth[(place * 3) % std::size(kCloth)];
    s.Secondary = kSkins[(place + 3) % std::size(kSkins)];
    // Height does more than scale the model: BuildMatchBody gives monsters of 1.8 or more their
    // own launch point and life bar position. Knight, Berserk and Boss pass that limit, the other
    // builds stay below it. The default case sets the height alone, so a Paladin keeps the 1.15
    // bulk from HeroLook.
    switch (hero.ClassHeroType) {
        case C::Thief: s.Height = 1.05f, s.Bulk = 0.85f; break;
        case C::Alchemist: s.Height = 1.1f, s.Bulk = 1.35f; break;
        case C::Druid: s.Height = 1.25f, s.Bulk = 1.5f; break;
        case C::Knight: s.Height = 2.f, s.Bulk = 1.4f, s.Head = gfx::HeadGear::Helmet; break;
        case C::Berserk: s.Height = 1.9f, s.Bulk = 1.35f; break;
        case C::Boss: s.Height = 2.3f, s.Bulk = 1.35f; break;
        case C::Engineering: s.Height = 1.3f, s.Bulk = 1.2f, s.Metal = p::Gold; break;
        default: s.Height = 1.6f; break;
    }
    return s;
}

// secondHand matters only for the two shield kinds, whose hands hold different things:
// SwordAndShield is a sword in the first and a shield in the second, Shield is a hammer and a
// shield. Other kinds give the same shape for both hands, and a kind without a case becomes a
// sword.
gfx::WeaponShape WeaponLook(Weapon::WeaponType type, bool secondHand) {
    using W = Weapon::WeaponType;
    switch (type) {
        case W::Dagger: return gfx::WeaponShape::Dagger;
        case W::Axe: case W::GreatAxe: return gfx::WeaponShape::Axe;
        case W::Bow: return gfx::WeaponShape::Bow;
        case W::Staff: return gfx::WeaponShape::Staff;
        case W::Orbs: return gfx::WeaponShape::Orb;
        case W::Book: return gfx::WeaponShape::Book;
        case W::Shield: return secondHand ? gfx::WeaponShape::Shield : gfx::WeaponShape::Hammer;
        case W::SwordAndShield: return secondHand ? gfx::WeaponShape::Shield : gfx::WeaponShape::Sword;
        default: return gfx::WeaponShape::Sword;
    }
}

engine::Color Accent(Item::ItemRarity r) {
    switch (r) {
        case Item::ItemRarity::Rare: return p::Azure;
        case Item::ItemRarity::Epic: return p::Violet;
        case Item::ItemRarity::Legendary: return p::Amber;
        default: return p::Steel;
    }
}

// A bow's string drawn back to the hand while its animator plays "Draw".
class BowString : public engine::Component {
public:
    engine::Ptr<engine::anim::Animator> Animator;
    engine::Ptr<engine::GameObject> Drawn;

    // The state is read on each LateUpdate instead of being switched by events, so the string is
    // hidden again however the Draw state is left.
    void LateUpdate() override {
        if (Animator && Drawn) Drawn->SetActive(Animator->IsInState("Draw"));
    }
};

// One controller, built on the first call, is shared by all bows; the bool Play moves it between
// the two looping states. BowString tests for the state by the name "Draw", so the name must
// change in both places together.
std::shared_ptr<engine::anim::AnimatorController> BowController() {
    static const auto controller = [] {
        auto c = std::make_shared<engine::anim::AnimatorController>();
        c->AddParameter("Play", engine::anim::ParameterType::Bool);
        c->AddState("Rest", 1.f, true);
        c->AddState("Draw", 0.6f, true);
        c->AddTransition("Rest", "Draw").If("Play");
        c->AddTransition("Draw", "Rest").IfNot("Play");
        return c;
    }();
    return controller;
}

void BuildBow(engine::GameObject& root, const engine::Color& accent) {
    gfx::BuildWeapon(root, gfx::WeaponShape::Bow, accent);
    // The drawn string: two strands from the tips back to the nock, shown while drawing.
    engine::GameObject& drawn = engine::Runtime::Get().CreateObject("DrawnString", &root);
    gfx::Mesh m;
    // Each strand is 0.42 long and tilted by 30 degrees, so it spans about 0.18 to either side of
    // its centre along z (0.21 * cos 30). With the centres at z = -0.18 and 0.18, the two strands
    // meet near the middle and reach about 0.36 outwards.
    for (float side : {-1.f, 1.f}) {
        gfx::Mesh strand = gfx::shapes::Box({0.012f, 0.012f, 0.42f});
        strand.Paint(p::White);
        const engine::Quaternion turn = engine::EulerDegrees({0.f, 0.f, 0.f}) * engine::EulerDegrees({side * 30.f, 0.f, 0.f});
        // The matrix product turns the strand about its own centre first and moves it afterwards;
        // the other order would swing the offset round as well.
        m.Append(strand, glm::translate(engine::Matrix4(1.f), engine::Vector3(0.f, -0.12f, side * 0.18f)) *
                             glm::mat4_cast(turn));
    }
    drawn.AddComponent<gfx::MeshRenderer>(gfx::Share(std::move(m)), gfx::MakeMaterial(p::White, 0.f));
    drawn.SetActive(false);
    // WeaponAnimator and BowString get the same animator, so the string shown follows the state
    // that the weapon's animation is really in.
    auto& animator = root.AddComponent<engine::anim::Animator>(BowController());
    root.AddComponent<WeaponAnimator>().Animator = &animator;
    auto& string = root.AddComponent<BowString>();
    string.Animator = &animator;
    string.Drawn = &drawn;
}

// A shield strapped to the forearm of the weapon hand, for weapons of one model that bring
// their shield along.
void StrapShield(engine::GameObject& root, const engine::Color& accent) {
    engine::GameObject& strap = engine::Runtime::Get().CreateObject("Shield", &root);
    strap.transform().SetLocalPosition({-0.06f, -0.28f, 0.f});
    strap.transform().SetLocalRotation(engine::EulerDegrees({0.f, 90.f, 0.f}));
    gfx::BuildWeapon(strap, gfx::WeaponShape::Shield, accent);
}

// The first registration of a name wins: if two table entries share a prefab name, the model keeps
// the shape and accent of the entry registered first. An empty name registers nothing.
void RegisterWeapon(const std::string& name, const Weapon& w, bool secondHand) {
    if (name.empty() || engine::Templates::Has(name)) return;
    const gfx::WeaponShape shape = WeaponLook(w.Type, secondHand);
    const engine::Color accent = Accent(w.RarityType);
    // Only a weapon without a second model carries its shield on the first. A SwordAndShield with
    // Have2Weapons becomes a sword under Prefab and a shield under Prefab2; without it, the one
    // Prefab is a sword with the shield strapped on.
    const bool strapped = !secondHand && !w.Have2Weapons &&
                          (w.Type == Weapon::WeaponType::SwordAndShield || w.Type == Weapon::WeaponType::Shield);
    // The builder captures plain values and not the Weapon, so it can run long after registration
    // without reading the table again.
    engine::Templates::Register(name, [shape, accent, strapped](engine::GameObject& root) {
        if (shape == gfx::WeaponShape::Bow) BuildBow(root, accent);
        else gfx::BuildWeapon(root, shape, accent);
        if (strapped) StrapShield(root, accent);
    });
}

void RegisterWeapons(const WeaponDb& table) {
    for (const Weapon& w : table.Weapons) {
        RegisterWeapon(w.Prefab.str(), w, false);
        if (w.Have2Weapons) RegisterWeapon(w.Prefab2.str(), w, true);
    }
}

// Shared by the menu bodies and the match bodies. The component is returned so that BuildMatchBody
// can add the launch position of tall monsters to it.
HandleWeaponPosition& Mounts(engine::GameObject& root, const engine::anim::HeroBody& built) {
    auto& mounts = root.AddComponent<HandleWeaponPosition>();
    mounts.WeaponPosition = built.Rig->WeaponMount;
    mounts.WeaponPosition2 = built.Rig->WeaponMount2;
    mounts.HeroAnimator = built.Animator;
    return mounts;
}

// The spark of a strike and the flash where it lands.
engine::gfx::ParticleSystem& Spark(engine::GameObject& parent, const char* name, const engine::Color& color) {
    auto& ps = engine::Runtime::Get().CreateObject(name, &parent).AddComponent<gfx::ParticleSystem>();
    ps.Settings.Duration = 0.3f;
    // All 14 particles leave at time 0, and with no gravity they do not fall, so each Play gives
    // one short flash.
    ps.Settings.Bursts = {{0.f, 14}};
    ps.Settings.LifetimeMin = 0.15f, ps.Settings.LifetimeMax = 0.35f;
    ps.Settings.SizeMin = 0.06f, ps.Settings.SizeMax = 0.14f;
    ps.Settings.StartColor = color;
    ps.Settings.Gravity = engine::Vector3(0.f);
    return ps;
}

// A match body: the body, its controller with the clip events the body's parts receive, its
// mounts, its strike effects.
struct MatchBody {
    gfx::BodyStyle Look;
    // RegisterMatchBody fills SkillCount and Bow from the hero's record, whatever the caller put
    // there; Look and Monster come from the caller.
    int SkillCount = 0;
    bool Bow = false;
    bool Monster = false;
};

std::shared_ptr<engine::anim::AnimatorController> MatchController(const MatchBody& kind) {
    // At least one skill is asked for, even for a hero whose skill list is empty.
    auto c = engine::anim::MakeHeroController(std::max(kind.SkillCount, 1));
    for (const char* attack : {"Attack", "Attack2"}) {
        engine::anim::StateDef* state = c->State(attack);
        if (kind.Bow) state->AddEvent(0.f, "StartWeaponAnimation", 0).AddEvent(0.5f, "StartWeaponAnimation", 1);
        // The event name must match the one HeroEffectOnAnimation registers in Awake, and the 0
        // picks the first entry of its Effects, the StrikeEffect that BuildMatchBody adds.
        state->AddEvent(0.35f, "StartParticleSystem", 0);
    }
    return c;
}

void BuildMatchBody(engine::GameObject& root, const MatchBody& kind,
                    const std::shared_ptr<engine::anim::AnimatorController>& controller) {
    engine::anim::HeroBody built = engine::anim::BuildHeroBody(root, kind.Look, controller);
    HandleWeaponPosition& mounts = Mounts(root, built);
    auto& strike = root.AddComponent<HeroEffectOnAnimation>();
    strike.AttackLaunchPoint = built.Rig->LaunchPoint;
    // The reach of the hit search grows with the body: 0.6 at a height of 1.7, about 0.81 for a
    // Boss of 2.3 and about 0.37 for a Thief monster of 1.05.
    strike.HitRadio = 0.6f * kind.Look.Height / 1.7f;
    strike.Effects.emplace_back(&Spark(*built.Rig->LaunchPoint, "StrikeEffect", kind.Look.Secondary));
    // With a single hit effect, only the first collider found shows a flash, however many the
    // strike touches. It hangs on the root because PlaceHitEffects moves it to the point of
    // contact before each play.
    strike.HitEffects.emplace_back(&Spark(root, "HitEffect", p::Critical));
    if (!kind.Monster) return;
    // Tall monsters strike from their own chest and carry their life bar above their head.
    if (kind.Look.Height >= 1.8f) {
        mounts.LaunchPositionOnBody = built.Rig->LaunchPoint;
        engine::GameObject& bar = engine::Runtime::Get().CreateObject("LifeBarsPosition", &root);
        bar.transform().SetLocalPosition({0.f, kind.Look.Height + 0.45f, 0.f});
        root.AddComponent<SetLifeBarsPosition>().LifeBarsPositionsTransform = &bar;
    }
}

void RegisterMatchBody(const Hero& hero, MatchBody kind) {
    const std::string name = hero.HeroPrefab.str();
    if (name.empty() || engine::Templates::Has(name)) return;
    kind.SkillCount = static_cast<int>(hero.HeroSkills.Skills.Count());
    kind.Bow = hero.WeaponDb.BdWeaponType == Weapon::WeaponType::Bow;
    // Built once at registration and captured by the builder, so all bodies made from this
    // template share one controller, clip events included.
    auto controller = MatchController(kind);
    engine::Templates::Register(name, [kind, controller](engine::GameObject& root) { BuildMatchBody(root, kind, controller); });
}

}  // namespace

void RegisterAvatarTemplates(const HeroDB& heroDb) {
    for (const Hero& hero : heroDb.Heroes) {
        const std::string body = hero.Hero3dAvatarPrefab.str();
        if (!body.empty() && !engine::Templates::Has(body)) {
            const gfx::BodyStyle look = HeroLook(hero.ClassHeroType);
            // A display body gets its rig and weapon mounts but none of the strike effects or clip
            // events of a match body.
            engine::Templates::Register(body, [look](engine::GameObject& root) {
                Mounts(root, engine::anim::BuildHeroBody(root, look));
            });
        }
        // Done for each hero, even when its display body has no name or is registered already,
        // since the weapon table may still bring new names. A hero without a table is skipped.
        if (hero.WeaponDb.Table) RegisterWeapons(*hero.WeaponDb);
    }
}

void RegisterWeaponTemplates(const WeaponDb& table) { RegisterWeapons(table); }

void RegisterBodyTemplates(const HeroDB& heroes, const HeroDB& enemies, const engine::List<WeaponDb>& heroWeapons,
                           const engine::List<WeaponDb>& enemyWeapons) {
    // Heroes go first, so a prefab name used by both tables gets the hero's look and none of the
    // monster additions.
    for (const Hero& hero : heroes.Heroes) RegisterMatchBody(hero, {.Look = HeroLook(hero.ClassHeroType)});
    // The index is the place that picks a monster's colours, so reordering the enemy table
    // recolours its monsters.
    for (std::size_t i = 0; i < static_cast<std::size_t>(enemies.Heroes.Count()); ++i)
        RegisterMatchBody(enemies.Heroes[i], {.Look = MonsterLook(enemies.Heroes[i], i), .Monster = true});
    for (const WeaponDb& table : heroWeapons) RegisterWeapons(table);
    for (const WeaponDb& table : enemyWeapons) RegisterWeapons(table);
    // Picks up weapon tables that are reached only through a hero. Names already registered from
    // the two lists above are passed over.
    for (const HeroDB* db : {&heroes, &enemies})
        for (const Hero& hero : db->Heroes)
            if (hero.WeaponDb.Table) RegisterWeapons(*hero.WeaponDb);
}

void RegisterBodyTemplates(const GameData& data) {
    RegisterBodyTemplates(data.HeroDB(), data.EnemiesDB(), data.WeaponDbs(), data.EnemyWeaponDbs());
}
