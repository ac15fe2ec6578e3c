#pragma once
// On a hero's body model: detaches the body from the networked hero when it starts and makes it
// trail the hero smoothly (0.2 of the way each frame), playing its running animation while it
// lags behind; destroys the body once the hero is gone.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::anim {
class Animator;
}
class Player;

class FollowHeroTransform : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::GameObject> ObserverTransform;
    engine::Ptr<engine::anim::Animator> Animator;
    engine::Ptr<::Player> _player;
    bool _slowEffect = false;

    // The lag at which the body runs, and the lag while the hero is slowed.
    static constexpr float kRunLag = 0.13f;
    static constexpr float kSlowedRunLag = 0.03f;
    static constexpr float kFollowShare = 0.2f;

    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;
};
