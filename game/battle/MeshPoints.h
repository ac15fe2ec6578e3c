#pragma once
// Points of the navigation mesh that heroes walk to without an order (a wander step, a monster's
// step aside) and the walkable points skills are cast at.

#include <optional>

#include "engine/core/Math.h"

class FightRandom;

namespace battle {

// A point of the unit ball drawn from the match's source (rejection from the cube; a source
// that never lands inside gives the centre).
engine::Vector3 InsideUnitSphere(FightRandom& source);
// A random point of the sphere of that radius around the centre, drawn from the match's
// source and brought to the nearest walkable point within the radius; none when no walkable
// ground lies that near. Drawing from the match keeps a match the same among any others.
std::optional<engine::Vector3> RandomMeshPoint(FightRandom& source, const engine::Vector3& center, float radius);

// How far from walkable ground a skill's point may lie.
inline constexpr float kSnapRadius = 5.f;
// The nearest walkable point within kSnapRadius, over all areas; none when there is none or the
// point is not finite.
std::optional<engine::Vector3> SnapToMesh(const engine::Vector3& point);

}  // namespace battle
