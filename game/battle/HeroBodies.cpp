// The body set-ups on clients: the body model from the hero's catalogue entry as a child of the
// hero object, the worn weapon (two for a two-weapon weapon) on the body's mounts, and the
// body's animator handed to the hero's animation driver.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/gfx/BodyModel.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/FollowHeroTransform.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroEffects.h"
#include "game/battle/Player.h"
#include "game/battle/UiHeroController.h"
#include "game/bodies/HandleWeaponPosition.h"
#include "game/data/tables/Hero.h"

namespace {

engine::GameObject* Make(const engine::String& model, const engine::Transform& at, engine::GameObject& parent) {
    const std::string name = model.str();
    if (name.empty()) return nullptr;
    if (!engine::Templates::Has(name)) {
        engine::Log::Warning("Player: no model \"" + name + "\"");
        return nullptr;
    }
    return engine::Instantiate(name, at.Position(), at.Rotation(), &parent);
}

}  // namespace

void Player::BuildBody(std::uint16_t weaponIndex, bool monster) {
    const Hero* h = CatalogueHero(HeroIndex.Get());
    if (!h) return;
    engine::GameObject* root = Make(h->HeroPrefab, transform(), gameObject());
    if (!root) return;
    if (!root->GetComponent<FollowHeroTransform>()) root->AddComponent<FollowHeroTransform>();
    battle::AddBodyEffects(*root);
    const auto& children = root->Children();
    HeroBody = children.empty() ? nullptr : children.front();
    if (monster && HeroBody && h->DifferentSizes.Count() > 0) {
        // Each client draws its own size; the model's own scale carries its build.
        const float size = h->DifferentSizes[engine::Random::Range(0, h->DifferentSizes.Count())];
        HeroBody->transform().SetLocalScale(HeroBody->transform().LocalScale() * size);
        // The mounts and the launch point follow the hands and the chest of the drawn size.
        if (auto* rig = root->GetComponent<engine::gfx::BodyRig>()) rig->PlaceMounts();
    }

    auto* mounts = root->GetComponent<HandleWeaponPosition>();
    const WeaponDb* weapons = h->WeaponDb.Table;
    if (mounts && mounts->WeaponPosition) {
        if (weapons && weaponIndex < weapons->Weapons.Count()) {
            const Weapon& w = weapons->Weapons[weaponIndex];
            HeroWeapon = Make(w.Prefab, mounts->WeaponPosition->transform(), *mounts->WeaponPosition);
            if (w.Have2Weapons && mounts->WeaponPosition2)
                HeroWeapon2 = Make(w.Prefab2, mounts->WeaponPosition2->transform(), *mounts->WeaponPosition2);
        } else {
            engine::Log::Warning("Player: weapon " + std::to_string(weaponIndex) + " of " + h->HeroName.str() +
                                 " is not in its table");
        }
    }
    if (mounts) {
        mounts->SetupWeaponAnimator();
        if (HeroAnimations) HeroAnimations->PlayerAnimator = mounts->HeroAnimator;
    }
    if (!monster) return;
    if (mounts && mounts->LaunchPositionOnBody && AttackSystem && AttackSystem->AttackLaunchZone)
        AttackSystem->AttackLaunchZone->transform().SetPosition(mounts->LaunchPositionOnBody->transform().Position());
    if (auto* ui = gameObject().GetComponent<UiHeroController>()) ui->FollowBodyModel(*root);
}

void Player::SetBodyOnObserver() {
    if (HeroBody) return;
    const Hero* h = CatalogueHero(HeroIndex.Get());
    if (!h) return;
    gameObject().SetName(h->HeroName.str());
    HeroSkills = h->HeroSkills;
    if (!IsServer()) LinkToListingParty();
    BuildBody(CurrentWeapon.Get(), false);
    ++BodiesBuilt;
}
