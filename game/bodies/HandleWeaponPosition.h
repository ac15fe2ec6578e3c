#pragma once
// On every body model's root: where the worn weapon's model and the second hand's model hang,
// the body's animator, the weapon model's animator and, on monsters that launch their attacks
// from elsewhere than the hero's own launch point, that point.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::anim {
class Animator;
}

class HandleWeaponPosition : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::GameObject> WeaponPosition;
    engine::Ptr<engine::GameObject> WeaponPosition2;
    engine::Ptr<engine::anim::Animator> HeroAnimator;
    engine::Ptr<engine::anim::Animator> WeaponAnimator;
    engine::Ptr<engine::GameObject> LaunchPositionOnBody;

    void Awake() override;

    engine::GameObject* GetWeaponTransformPosition() const { return WeaponPosition.get(); }
    engine::GameObject* GetWeaponTransformPosition2() const { return WeaponPosition2.get(); }
    // Takes the animator of the weapon model's WeaponAnimator under WeaponPosition, when there
    // is one (after the weapons were attached).
    void SetupWeaponAnimator();
    // Animation event: the weapon's "Play" on for index 0, off for any other.
    void StartWeaponAnimation(int index);
};
