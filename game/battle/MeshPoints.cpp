/*
 * Turns random rolls and given points into walkable positions by asking the navigation mesh for a
 * nearby hit.
 */
#include "game/battle/MeshPoints.h"

#include <cmath>

#include "engine/nav/Navigation.h"
#include "game/battle/FightRandom.h"

engine::Vector3 battle::InsideUnitSphere(FightRandom& source) {
    // About 52 percent of the cube lies in the ball, so 32 misses in a row are very unlikely. Each
    // attempt uses three rolls, so a call advances the source by 3 to 96 rolls.
    for (int attempt = 0; attempt < 32; ++attempt) {
        const float x = source.Range(-1.f, 1.f);
        const float y = source.Range(-1.f, 1.f);
        const float z = source.Range(-1.f, 1.f);
        if (x * x + y * y + z * z <= 1.f) return {x, y, z};
    }
    return {0.f, 0.f, 0.f};
}

std::optional<engine::Vector3> battle::RandomMeshPoint(FightRandom& source, const engine::Vector3& center,
                                                       float radius) {
    engine::NavMeshHit hit;
    if (!engine::Navigation::SamplePosition(center + InsideUnitSphere(source) * radius, hit, radius))
        return std::nullopt;
    return hit.Position;
}

std::optional<engine::Vector3> battle::SnapToMesh(const engine::Vector3& point) {
    engine::NavMeshHit hit;
    // Infinite or undefined coordinates are turned away before they reach the mesh query.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return std::nullopt;
    if (!engine::Navigation::SamplePosition(point, hit, kSnapRadius) || !hit.Hit) return std::nullopt;
    return hit.Position;
}
