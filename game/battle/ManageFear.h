#pragma once
// A feared hero wanders: at once when the fear begins, then every 2 s while it lasts (server).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class FightRandom;
class Player;
namespace engine {
class NetworkIdentity;
}

class ManageFear : public engine::Component {
public:
    engine::Ptr<::Player> Player;
    float _fearTimeToMove = 0.f;

    void Awake() override;
    void Update() override;

    static engine::Vector3 GetRandomPoint(FightRandom& source, const engine::Vector3& center, float maxDistance);
    // One wander step: to a walkable point within 10.
    void RandomMovement();

private:
    engine::Ptr<engine::NetworkIdentity> identity_;
};
