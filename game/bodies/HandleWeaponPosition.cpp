/*
 * Ties the body's animator and the attached weapon's animator to animation events: Awake registers
 * the event handler, which drives whichever animator SetupWeaponAnimator last stored and does
 * nothing while there is none.
 */
#include "game/bodies/HandleWeaponPosition.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/bodies/WeaponAnimator.h"

void HandleWeaponPosition::Awake() {
    if (!HeroAnimator) HeroAnimator = gameObject().GetComponent<engine::anim::Animator>();
    RegisterMethod("StartWeaponAnimation", [this](int index) { StartWeaponAnimation(index); });
}

void HandleWeaponPosition::SetupWeaponAnimator() {
    engine::GameObject* mount = WeaponPosition.get();
    if (!mount) return;
    // The leading `::` picks the class; unqualified, the name is this component's field.
    if (auto* w = mount->GetComponentInChildren<::WeaponAnimator>(true); w && w->Animator) WeaponAnimator = w->Animator;
}

void HandleWeaponPosition::StartWeaponAnimation(int index) {
    static const int play = engine::anim::Animator::StringToHash("Play");
    if (auto* a = WeaponAnimator.get()) a->SetBool(play, index == 0);
}
