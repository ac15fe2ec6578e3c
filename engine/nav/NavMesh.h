#pragma once
// A navigation mesh built once from walkable geometry (Recast) and queried through Detour. It is
// immutable after the build and shared by every match played on its arena.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

struct NavMeshBuildSettings {
    float AgentRadius = 0.5f;
    float AgentHeight = 2.f;
    float MaxClimb = 0.4f;
    float MaxSlope = 45.f;  // degrees
    float CellSize = 0.125f;  // the default radius erodes exactly 4 cells
    float CellHeight = 0.1f;
};

// A solid volume standing on the ground: no one walks inside it, even where its walls leave
// head room above the ground they enclose. Its footprint is convex, in (x, z).
struct NavMeshBlocker {
    std::vector<Vector2> Footprint;
    float MinY = 0.f;
    float MaxY = 0.f;
};

// Triangles in world space; only those marked walkable can be walked on, the others block.
struct NavMeshSource {
    std::vector<Vector3> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<bool> Walkable;  // one per triangle
    std::vector<NavMeshBlocker> Blockers;
};

class NavMesh {
public:
    // Null with `error` set when the geometry cannot be built.
    static std::shared_ptr<NavMesh> Build(const NavMeshSource& source, const NavMeshBuildSettings& settings,
                                          std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The nearest walkable point within `maxDistance` of `point`.
    bool SamplePosition(const Vector3& point, float maxDistance, Vector3& nearest) const;

    const NavMeshBuildSettings& Settings() const { return settings_; }
    Vector3 BoundsMin() const { return boundsMin_; }
    Vector3 BoundsMax() const { return boundsMax_; }
    int PolygonCount() const { return polygons_; }

    // Detour access for the agents of engine/nav.
    dtNavMesh& Detour() const { return *mesh_; }
    dtNavMeshQuery& Query() const { return *query_; }
    const dtQueryFilter& Filter() const { return *filter_; }

private:
    NavMesh() = default;

    NavMeshBuildSettings settings_;
    Vector3 boundsMin_{0.f}, boundsMax_{0.f};
    int polygons_ = 0;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
};

}  // namespace engine
