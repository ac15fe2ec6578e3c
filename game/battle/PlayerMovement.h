#pragma once
// A hero's walking on the match server: its navigation agent, the running flag that drives the
// walk animation on every client, and the hold that keeps a dead or immobilised hero where it
// stands whatever set a destination during the frame.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/GameObject.h"

class HeroAnimations;
class Player;
namespace engine {
class NavMeshAgent;
class NetworkIdentity;
}  // namespace engine

class PlayerMovement : public engine::Component {
public:
    // --- fields, in declaration order ---
    // Server: the hero is walking.
    bool Running = false;
    engine::Ptr<::Player> Player;
    engine::Ptr<engine::NavMeshAgent> NavMeshAgent;
    // Points around the hero to which its allies walk when the party follows it.
    std::vector<engine::Ptr<engine::GameObject>> FollowerPositions;

    void Awake() override;
    // Server: the running flag, into the animation.
    void Update() override;
    // Server: the hold.
    void LateUpdate() override;

    // Sets the agent's destination and nothing else.
    void MoveToPosition(const engine::Vector3& newPosition);
    // Moving faster than 0.2 with more than half the agent's radius still to go.
    bool MovingNavMesh() const;

private:
    bool OnServer() const;
    engine::Ptr<engine::NetworkIdentity> identity_;
    // The running flag last handed to the animations, and the animations it went to.
    bool given_ = false;
    engine::Ptr<::HeroAnimations> givenTo_;
};
