#pragma once
// On a weapon model: the animator the hero's weapon mount takes when the weapon is attached.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::anim {
class Animator;
}

class WeaponAnimator : public engine::Component {
public:
    engine::Ptr<engine::anim::Animator> Animator;

    engine::anim::Animator* GetWeaponAnimator() const { return Animator.get(); }
};
