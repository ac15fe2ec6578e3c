#include "game/tools/showcase/Showcase.h"

#include <set>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/gfx/BodyModel.h"
#include "game/bodies/BodyCatalogue.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/heroes/ItemCards.h"

namespace gfx = engine::gfx;

// --- display models: the body catalogue's ---

engine::GameObject& BuildHeroAvatar(engine::GameObject& parent, const Hero& hero) {
    if (engine::GameObject* made = engine::Templates::Instantiate(hero.Hero3dAvatarPrefab.str(), &parent)) return *made;
    engine::Log::Warning("No display model \"" + hero.Hero3dAvatarPrefab.str() + "\" for " + hero.HeroName.str());
    return engine::Runtime::Get().CreateObject(hero.HeroName.str(), &parent);
}

void BuildWeaponModel(engine::GameObject& mount, const Weapon& weapon, bool secondHand) {
    const std::string& name = secondHand ? weapon.Prefab2.str() : weapon.Prefab.str();
    if (!engine::Templates::Instantiate(name, &mount))
        engine::Log::Warning("No weapon model \"" + name + "\" for " + weapon.Name.str());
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
    if (HeroDb) RegisterAvatarTemplates(*HeroDb);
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
