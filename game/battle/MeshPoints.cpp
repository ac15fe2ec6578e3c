#include "game/battle/MeshPoints.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/nav/Navigation.h"

std::optional<engine::Vector3> battle::RandomMeshPoint(const engine::Vector3& center, float radius) {
    engine::NavMeshHit hit;
    if (!engine::Navigation::SamplePosition(center + engine::Random::InsideUnitSphere() * radius, hit, radius))
        return std::nullopt;
    return hit.Position;
}

std::optional<engine::Vector3> battle::SnapToMesh(const engine::Vector3& point) {
    engine::NavMeshHit hit;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return std::nullopt;
    if (!engine::Navigation::SamplePosition(point, hit, kSnapRadius) || !hit.Hit) return std::nullopt;
    return hit.Position;
}
