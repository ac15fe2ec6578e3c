#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

namespace engine {

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

bool NavMesh::SamplePosition(const Vector3& point, float maxDistance, Vector3& nearest) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return false;
    if (!std::isfinite(maxDistance) || maxDistance < 0.f) return false;
    const float center[3] = {point.x, point.y, point.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float found[3];
    if (dtStatusFailed(query_->findNearestPoly(center, extents, filter_.get(), &ref, found)) || !ref) return false;
    const Vector3 p(found[0], found[1], found[2]);
    // The search box reaches farther than the sphere along its diagonals.
    if (glm::length(p - point) > maxDistance) return false;
    nearest = p;
    return true;
}

}  // namespace engine
