#pragma once
// An agent that walks its object over the navigation mesh. Every fixed step it follows its path
// to the destination, accelerates and brakes within its limits, stops within its stopping
// distance, and (with obstacle avoidance on) steers around the other agents of its match.
// A destination it cannot reach takes it as near as the mesh allows, where it stops; one with no
// walkable ground near it leaves the agent where it is.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/InterestGroup.h"

namespace engine {

class NavMesh;

namespace nav_detail {
struct AgentState;
class Crowd;
class Registry;
}  // namespace nav_detail

enum class NavMeshPathStatus { Complete, Partial, Invalid };

class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // False (and the agent keeps still) when the agent is not on a mesh or no walkable ground
    // lies near the point.
    bool SetDestination(const Vector3& target);
    // Where the current path ends; the agent's position when it has none.
    Vector3 Destination() const;
    void ResetPath();
    // Places the agent on the mesh at the nearest point to `position`, without a path.
    bool Warp(const Vector3& position);

    float Speed() const { return speed_; }
    void SetSpeed(float speed);
    float Acceleration() const { return acceleration_; }
    void SetAcceleration(float acceleration);
    // Degrees per second.
    float AngularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float degreesPerSecond);
    float StoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float distance);
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    bool IsStopped() const { return stopped_; }
    void SetStopped(bool stopped) { stopped_ = stopped; }
    bool ObstacleAvoidance() const { return avoidance_; }
    void SetObstacleAvoidance(bool on) { avoidance_ = on; }
    // Whether the agent turns its object to face where it walks.
    bool UpdateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool on) { updateRotation_ = on; }

    Vector3 Velocity() const;
    // Along the path to its end; 0 without a path.
    float RemainingDistance() const;
    bool PathPending() const;
    bool HasPath() const;
    NavMeshPathStatus PathStatus() const;
    bool IsOnNavMesh() const;

    const InterestGroup& Group() const { return group_; }
    void SetInterestGroup(const InterestGroup& group);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class nav_detail::Crowd;
    friend class nav_detail::Registry;

    float speed_ = 3.5f;
    float acceleration_ = 8.f;
    float angularSpeed_ = 120.f;
    float stoppingDistance_ = 0.f;
    float radius_ = 0.5f;
    float height_ = 2.f;
    bool stopped_ = false;
    bool avoidance_ = true;
    bool updateRotation_ = true;
    InterestGroup group_;
    std::unique_ptr<nav_detail::AgentState> state_;
    nav_detail::Crowd* crowd_ = nullptr;
};

}  // namespace engine
