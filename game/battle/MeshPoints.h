#pragma once
// Points of the navigation mesh that heroes walk to without an order: a wander step, a monster's
// step aside.

#include <optional>

#include "engine/core/Math.h"

namespace battle {

// A random point of the sphere of that radius around the centre, brought to the nearest
// walkable point within the radius; none when no walkable ground lies that near.
std::optional<engine::Vector3> RandomMeshPoint(const engine::Vector3& center, float radius);

}  // namespace battle
