// The avatar bodies of the menus and their weapon models, registered as templates under the names
// the hero tables give them. Bodies are made of primitives, their look chosen by class; weapons
// by weapon kind, their accent by rarity.

#include "engine/anim/HeroBody.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/gfx/BodyModel.h"
#include "game/data/tables/Hero.h"
#include "game/heroes/Tavern.h"

namespace gfx = engine::gfx;

namespace {

// Each case sets only what differs from a default BodyStyle, and a class without a case keeps the
// default whole. A new class therefore still gets a body, just a plain one.
gfx::BodyStyle AvatarLook(Hero::ClassType type) {
    using C = Hero::ClassType;
    namespace p = engine::palette;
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

// The hand matters only for the two shield types, which give a sword in the main hand and a shield
// in the second. Types without a case become swords.
gfx::WeaponShape WeaponLook(Weapon::WeaponType type, bool secondHand) {
    using W = Weapon::WeaponType;
    switch (type) {
        case W::Dagger: return gfx::WeaponShape::Dagger;
        case W::Axe: case W::GreatAxe: return gfx::WeaponShape::Axe;
        case W::Bow: return gfx::WeaponShape::Bow;
        case W::Staff: return gfx::WeaponShape::Staff;
        case W::Orbs: case W::Book: return gfx::WeaponShape::Wand;
        case W::Shield: case W::SwordAndShield: return secondHand ? gfx::WeaponShape::Shield : gfx::WeaponShape::Sword;
        default: return gfx::WeaponShape::Sword;
    }
}

// Rarities without a case of their own share the steel accent.
engine::Color Accent(Item::ItemRarity r) {
    namespace p = engine::palette;
    switch (r) {
        case Item::ItemRarity::Rare: return p::Azure;
        case Item::ItemRarity::Epic: return p::Violet;
        case Item::ItemRarity::Legendary: return p::Amber;
        default: return p::Steel;
    }
}

void RegisterWeapon(const std::string& name, const Weapon& w, bool secondHand) {
    // The first registration of a name wins. Weapons that share a prefab name all take the shape
    // and accent of the one met first, and an empty name registers nothing.
    if (name.empty() || engine::Templates::Has(name)) return;
    const gfx::WeaponShape shape = WeaponLook(w.Type, secondHand);
    const engine::Color accent = Accent(w.RarityType);
    // Shape and accent are captured by value, because the builder is kept in the template and must
    // not depend on the weapon reference once this call has returned.
    engine::Templates::Register(name, [shape, accent](engine::GameObject& root) { gfx::BuildWeapon(root, shape, accent); });
}

}  // namespace

void RegisterAvatarTemplates(const HeroDB& heroDb) {
    for (const Hero& hero : heroDb.Heroes) {
        const std::string body = hero.Hero3dAvatarPrefab.str();
        // Heroes may share a body name; the look then follows the class of the first such hero in
        // the table.
        if (!body.empty() && !engine::Templates::Has(body)) {
            const gfx::BodyStyle look = AvatarLook(hero.ClassHeroType);
            engine::Templates::Register(body, [look](engine::GameObject& root) {
                engine::anim::HeroBody built = engine::anim::BuildHeroBody(root, look);
                // The mounts of the new rig are stored on the body's root, so the weapon positions
                // can be found there without knowing the rig.
                auto& mounts = root.AddComponent<HandleWeaponPosition>();
                mounts.WeaponPosition = built.Rig->WeaponMount;
                mounts.WeaponPosition2 = built.Rig->WeaponMount2;
            });
        }
        // A hero without a weapon table still has its body registered above; only the weapons are
        // skipped.
        if (!hero.WeaponDb.Table) continue;
        for (const Weapon& w : hero.WeaponDb->Weapons) {
            RegisterWeapon(w.Prefab.str(), w, false);
            // For a sword and shield, Prefab becomes the sword and Prefab2 the shield. If both
            // carry the same name, the second call finds it registered and changes nothing.
            if (w.Have2Weapons) RegisterWeapon(w.Prefab2.str(), w, true);
        }
    }
}
