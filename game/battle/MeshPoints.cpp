#include "game/battle/MeshPoints.h"

#include "engine/core/Random.h"
#include "engine/nav/Navigation.h"

std::optional<engine::Vector3> battle::RandomMeshPoint(const engine::Vector3& center, float radius) {
    engine::NavMeshHit hit;
    if (!engine::Navigation::SamplePosition(center + engine::Random::InsideUnitSphere() * radius, hit, radius))
        return std::nullopt;
    return hit.Position;
}
