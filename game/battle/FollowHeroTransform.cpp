/*
 * Start remembers the parent as the hero to follow and then detaches, so the parent has to be read
 * first. LateUpdate closes part of the gap each frame, and FixedUpdate turns the gap that remains
 * into the running flag.
 */
#include "game/battle/FollowHeroTransform.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"

void FollowHeroTransform::Start() {
    engine::GameObject* parent = gameObject().Parent();
    ObserverTransform = parent;
    if (parent) _player = parent->GetComponent<::Player>();
    Animator = gameObject().GetComponent<engine::anim::Animator>();
    gameObject().SetParent(nullptr, true);
}

void FollowHeroTransform::LateUpdate() {
    engine::GameObject* hero = ObserverTransform.get();
    if (!hero) {
        engine::Destroy(&gameObject());
        return;
    }
    engine::Transform& body = transform();
    const engine::Transform& target = hero->transform();
    body.SetPosition(engine::Lerp(body.Position(), target.Position(), kFollowShare));
    body.SetRotation(glm::slerp(body.Rotation(), target.Rotation(), kFollowShare));
}

void FollowHeroTransform::FixedUpdate() {
    engine::anim::Animator* animator = Animator.get();
    engine::GameObject* hero = ObserverTransform.get();
    if (!animator || !hero) return;
    static const int running = engine::anim::Animator::StringToHash("Running");
    if (const ::Player* player = _player.get(); player && player->Stats) _slowEffect = player->Stats->SpeedChange.Get() < -1;
    const float lag = engine::Distance(transform().Position(), hero->transform().Position());
    // A hero moving 0.02 a frame leaves the body about 0.08 behind once the gap settles: too
    // little for the normal 0.13, but enough for the slowed 0.03, so a slowed hero still runs.
    animator->SetBool(running, lag >= (_slowEffect ? kSlowedRunLag : kRunLag));
}
