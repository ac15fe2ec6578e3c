#include "engine/nav/NavMesh.h"

#include "engine/nav/Navigation.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// The polygon nearest to a point, measured as Detour's nearest-polygon search does: a point right
// above or below a polygon, within climbing height, counts as on it.
struct NearestPolygon : dtPolyQuery {
    NearestPolygon(const dtNavMeshQuery& q, const float* p) : query(q), point(p) {}
    void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            bool over = false;
            query.closestPointOnPoly(refs[i], point, closest, &over);
            float diff[3];
            dtVsub(diff, point, closest);
            float d;
            if (over) {
                d = dtAbs(diff[1]) - tile->header->walkableClimb;
                d = d > 0.f ? d * d : 0.f;
            } else {
                d = dtVlenSqr(diff);
            }
            if (d < best) {
                best = d;
                ref = refs[i];
                dtVcopy(nearest, closest);
            }
        }
    }
    const dtNavMeshQuery& query;
    const float* point;
    float best = std::numeric_limits<float>::max();
    dtPolyRef ref = 0;
    float nearest[3] = {0.f, 0.f, 0.f};
};

}  // namespace

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

bool NavMesh::SamplePosition(const Vector3& point, float maxDistance, Vector3& nearest) const {
    ++Navigation::Counts().Samples;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return false;
    if (std::isnan(maxDistance) || maxDistance < 0.f) return false;
    // Detour's search visits every tile cell its box spans, also where the mesh has none: search
    // only the part of the box the mesh's bounds hold, so that a large radius costs no more than
    // the whole mesh. An infinite radius takes the nearest point anywhere.
    const float p[3] = {point.x, point.y, point.z};
    const float meshLo[3] = {boundsMin_.x, boundsMin_.y, boundsMin_.z};
    const float meshHi[3] = {boundsMax_.x, boundsMax_.y, boundsMax_.z};
    const float pad = settings_.CellHeight + settings_.MaxClimb;
    float center[3], extents[3];
    for (int i = 0; i < 3; ++i) {
        const float lo = std::max(p[i] - maxDistance, meshLo[i] - pad);
        const float hi = std::min(p[i] + maxDistance, meshHi[i] + pad);
        if (lo > hi) return false;
        center[i] = lo + (hi - lo) * 0.5f;
        extents[i] = (hi - lo) * 0.5f;
    }
    NearestPolygon search(*query_, p);
    if (dtStatusFailed(query_->queryPolygons(center, extents, filter_.get(), &search)) || !search.ref) return false;
    const Vector3 found(search.nearest[0], search.nearest[1], search.nearest[2]);
    // The search box reaches farther than the sphere along its diagonals.
    if (glm::length(found - point) > maxDistance) return false;
    nearest = found;
    return true;
}

}  // namespace engine
