#include "game/tools/showcase/Showcase.h"

#include <set>

#include "engine/anim/HeroBody.h"
#include "engine/gfx/Color.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/heroes/ItemCards.h"

namespace gfx = engine::gfx;

// --- display models ---

namespace {

gfx::BodyStyle StyleOf(Hero::ClassType type) {
    using C = Hero::ClassType;
    gfx::BodyStyle s;
    switch (type) {
        case C::Knight:
        case C::Paladin:
        case C::PaladinHoly:
            s.Primary = type == C::Knight ? engine::palette::Crimson : engine::palette::Gold;
            s.Secondary = engine::palette::Steel;
            s.Head = gfx::HeadGear::Helmet;
            s.ShoulderPads = true;
            s.Cape = true;
            s.Bulk = 1.1f;
            break;
        case C::Sorcerer:
        case C::Warlock:
        case C::Alchemist:
            s.Primary = type == C::Warlock ? engine::Color::Hex(0x4B2E6B) : engine::palette::Violet;
            s.Secondary = engine::palette::Teal;
            s.Head = gfx::HeadGear::Hat;
            break;
        case C::Priest:
        case C::Druid:
            s.Primary = type == C::Druid ? engine::palette::Emerald : engine::palette::White;
            s.Secondary = engine::palette::Gold;
            s.Head = gfx::HeadGear::Hood;
            break;
        case C::Archer:
        case C::Thief:
        case C::Engineering:
            s.Primary = type == C::Thief ? engine::Color::Hex(0x3B3348) : engine::palette::Emerald;
            s.Secondary = engine::palette::Amber;
            s.Head = gfx::HeadGear::Hood;
            break;
        case C::Berserk:
            s.Primary = engine::Color::Hex(0x8A3B2A);
            s.Head = gfx::HeadGear::Horns;
            s.Bulk = 1.2f;
            break;
        case C::Boss:
            s.Head = gfx::HeadGear::Crown;
            s.Height = 2.2f;
            break;
        case C::Squire: s.Primary = engine::palette::Azure; break;
    }
    return s;
}

gfx::WeaponShape ShapeOf(Weapon::WeaponType type, bool secondHand) {
    using W = Weapon::WeaponType;
    switch (type) {
        case W::Sword:
        case W::TwoHandedSword: return gfx::WeaponShape::Sword;
        case W::Dagger: return gfx::WeaponShape::Dagger;
        case W::Axe:
        case W::GreatAxe: return gfx::WeaponShape::Axe;
        case W::Bow: return gfx::WeaponShape::Bow;
        case W::Staff: return gfx::WeaponShape::Staff;
        case W::Shield: return secondHand ? gfx::WeaponShape::Shield : gfx::WeaponShape::Hammer;
        case W::Orbs:
        case W::Book: return gfx::WeaponShape::Wand;
        case W::SwordAndShield: return secondHand ? gfx::WeaponShape::Shield : gfx::WeaponShape::Sword;
    }
    return gfx::WeaponShape::Sword;
}

engine::Color AccentOf(Item::ItemRarity rarity) {
    switch (rarity) {
        case Item::ItemRarity::Normal: return engine::palette::Steel;
        case Item::ItemRarity::Rare: return engine::palette::Azure;
        case Item::ItemRarity::Epic: return engine::palette::Violet;
        case Item::ItemRarity::Legendary: return engine::palette::Gold;
    }
    return engine::palette::Gold;
}

}  // namespace

engine::GameObject& BuildHeroAvatar(engine::GameObject& parent, const Hero& hero) {
    engine::GameObject& root = engine::Runtime::Get().CreateObject(hero.HeroName.str(), &parent);
    engine::anim::BuildHeroBody(root, StyleOf(hero.ClassHeroType));
    return root;
}

void BuildWeaponModel(engine::GameObject& mount, const Weapon& weapon, bool secondHand) {
    gfx::BuildWeapon(mount, ShapeOf(weapon.Type, secondHand), AccentOf(weapon.RarityType));
}

const Weapon* ShownWeapon(const Hero& hero) {
    const WeaponDb* table = hero.WeaponDb.Table;
    if (!table || table->Weapons.empty()) return nullptr;
    if (table->Weapons.size() > static_cast<std::size_t>(PresentHeroes::kShownWeapon))
        return &table->Weapons[PresentHeroes::kShownWeapon];
    static std::set<const WeaponDb*> reported;
    if (reported.insert(table).second)
        engine::Log::Warning("The weapon table of type " + std::to_string(static_cast<int>(table->BdWeaponType)) +
                             " has " + std::to_string(table->Weapons.size()) + " weapons, fewer than 14: showing its last");
    return &table->Weapons.back();
}

// --- hero carousel ---

void PresentHeroes::Start() {
    InstantiateAllHero();
    _currentHeroIndex = 0;
    _changeTimer = ChangeHeroSpeed;
}

void PresentHeroes::InstantiateAllHero() {
    Heroes.clear();
    engine::GameObject* place = HeroPosition.get() ? HeroPosition.get() : &gameObject();
    for (int index : HeroIndexes) {
        if (!HeroDb || index < 0 || static_cast<std::size_t>(index) >= HeroDb->Heroes.size()) {
            engine::Log::Warning("No hero " + std::to_string(index) + " to present");
            continue;
        }
        const Hero& hero = HeroDb->Heroes[index];
        engine::GameObject& avatar = BuildHeroAvatar(*place, hero);
        auto* rig = avatar.GetComponent<gfx::BodyRig>();
        if (const Weapon* weapon = ShownWeapon(hero); weapon && rig) {
            BuildWeaponModel(*rig->WeaponMount, *weapon, false);
            if (weapon->Have2Weapons) BuildWeaponModel(*rig->WeaponMount2, *weapon, true);
        }
        Heroes.push_back(&avatar);
        avatar.SetActive(false);
    }
    if (Heroes.empty()) {
        engine::Log::Warning("No hero to present");
        return;
    }
    Heroes[0]->SetActive(true);
}

void PresentHeroes::Update() {
    _changeTimer -= engine::Time::DeltaTime();
    if (_changeTimer <= 0.f && AutoChange) ActivateNextHero();
    if (engine::Input::GetKeyDown(engine::Key::A)) ActivateNextHero();
}

void PresentHeroes::ActivateNextHero() {
    _changeTimer = ChangeHeroSpeed;
    if (Heroes.empty()) return;
    const int last = static_cast<int>(Heroes.size()) - 1;
    // A single hero stays shown: stepping would show and hide the same one.
    if (last == 0) return;
    if (_currentHeroIndex < last) {
        ++_currentHeroIndex;
        Heroes[_currentHeroIndex]->SetActive(true);
        Heroes[_currentHeroIndex - 1]->SetActive(false);
    } else {
        _currentHeroIndex = 0;
        Heroes[0]->SetActive(true);
        Heroes[last]->SetActive(false);
    }
}

// --- weapon catalogue ---

void ShowWeaponsAndItems::Start() { ShowWeapons(); }

void ShowWeaponsAndItems::ShowWeapons() {
    if (!WeaponDb || !Content.get()) return;
    for (std::size_t i = 0; i < WeaponDb->Weapons.size(); ++i) {
        engine::GameObject* card = engine::Templates::Instantiate(Weapons, Content.get());
        if (!card) return;
        if (auto* item = card->GetComponent<ItemComponent>())
            item->SetupItemButton(static_cast<int>(i), WeaponDb->Weapons[i], static_cast<ShopController*>(nullptr),
                                  WeaponUnlocked(static_cast<int>(i), WeaponDb->BdWeaponType, 0));
    }
}

// --- object switch ---

void ActiveOnList::Update() {
    if (engine::Input::GetKeyDown(engine::Key::N)) ActiveNext();
    if (engine::Input::GetKeyDown(engine::Key::B)) ActiveBack();
}

void ActiveOnList::ShowOnly(int position) {
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i].get()) Items[i]->SetActive(static_cast<int>(i) == position);
}

void ActiveOnList::ActiveNext() {
    ShowOnly(CurrentActive);
    if (CurrentActive < static_cast<int>(Items.size())) ++CurrentActive;
    else CurrentActive = 0;
}

void ActiveOnList::ActiveBack() {
    if (CurrentActive < 0) CurrentActive = static_cast<int>(Items.size());
    --CurrentActive;
    ShowOnly(CurrentActive);
}

// --- row layout ---

void SetPositions::Update() {
    if (engine::Input::GetKeyDown(engine::Key::S)) SetPosition();
}

void SetPositions::SetPosition() {
    engine::Vector3 at(0.f, 0.f, 0.f);
    for (auto& object : Objects) {
        if (object.get()) object->transform().SetPosition(at);
        at.x += SpaceX;
        at.z += SpaceY;
    }
}
