#pragma once
// Points of the navigation mesh that heroes walk to without an order (a wander step, a monster's
// step aside) and the walkable points skills are cast at.

#include <optional>

#include "engine/core/Math.h"

namespace battle {

// A random point of the sphere of that radius around the centre, brought to the nearest
// walkable point within the radius; none when no walkable ground lies that near.
std::optional<engine::Vector3> RandomMeshPoint(const engine::Vector3& center, float radius);

// How far from walkable ground a skill's point may lie.
inline constexpr float kSnapRadius = 5.f;
// The nearest walkable point within kSnapRadius, over all areas; none when there is none or the
// point is not finite.
std::optional<engine::Vector3> SnapToMesh(const engine::Vector3& point);

}  // namespace battle
