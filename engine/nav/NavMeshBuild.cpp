// Recast build of a navigation mesh: rasterise the geometry, keep what an agent can stand on,
// erode it by the agent's radius, and turn it into one Detour tile.

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMesh.h"

namespace engine {
namespace {

// Upper limit on grid columns, width times depth: 16,777,216. With a cell size of 0.25 that is a
// square arena 1024 units on a side.
constexpr int kMaxGridCells = 4096 * 4096;
// Detour accepts at most six vertices in a polygon, so a larger value would make
// dtCreateNavMeshData refuse the mesh.
constexpr int kMaxVertsPerPoly = 6;
// Nodes a query may open in one search; a path search that runs out of them ends with its best
// partial route.
constexpr int kQueryNodes = 2048;
// Recast's erosion keeps twice the radius in one byte: 127 cells give 254, which fits, while 128
// would give 256 and wrap to 0.
constexpr float kMaxRadiusCells = 127.f;
// Set on the polygons an agent may use and required by the query filter at the end of Build; the
// two must agree or no query finds ground.
constexpr unsigned short kWalkFlag = 1;

// Recast reports through its context; keep the messages for the error text.
class BuildContext : public rcContext {
public:
    // The true switches logging on; without it rcContext drops messages before they reach doLog.
    BuildContext() : rcContext(true) {}
    std::string last;

protected:
    // Only the newest warning or error is kept. Progress messages are passed over so that they do
    // not replace the reason for a failure.
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category != RC_LOG_PROGRESS) last = msg;
    }
};

// Turns a Recast free function into a unique_ptr deleter, so that the many early returns in Build
// release what was allocated up to there.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailMesh = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Cell size, cell height and agent height must be above zero, the first two because Build divides
// by them. Radius, climb and slope may be zero. The finite checks also turn away NaN.
bool SaneSettings(const NavMeshBuildSettings& s, std::string& error) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0.f; };
    if (!positive(s.CellSize) || !positive(s.CellHeight) || !positive(s.AgentHeight) || !std::isfinite(s.AgentRadius) ||
        s.AgentRadius < 0.f || !std::isfinite(s.MaxClimb) || s.MaxClimb < 0.f || !std::isfinite(s.MaxSlope) ||
        s.MaxSlope < 0.f || s.MaxSlope >= 90.f) {
        error = "navigation settings out of range";
        return false;
    }
    // Recast erodes by at most this many cells; a wider radius would wrap round to a narrow one.
    if (std::ceil(s.AgentRadius / s.CellSize) > kMaxRadiusCells) {
        error = "agent radius too large for the cell size (at most 127 cells)";
        return false;
    }
    return true;
}

}  // namespace

// Returns null and fills `error` when a step fails. Walkable must hold one entry for each
// triangle, that is for each three indices.
std::shared_ptr<NavMesh> NavMesh::Build(const NavMeshSource& source, const NavMeshBuildSettings& s, std::string& error) {
    if (!SaneSettings(s, error)) return nullptr;
    const int nt = static_cast<int>(source.Indices.size() / 3);
    const int nv = static_cast<int>(source.Vertices.size());
    if (nt == 0 || static_cast<int>(source.Walkable.size()) != nt) {
        error = "no walkable geometry";
        return nullptr;
    }
    std::vector<float> verts;
    verts.reserve(source.Vertices.size() * 3);
    for (const Vector3& v : source.Vertices) {
        // A NaN or infinite coordinate would spoil the bounds, and with them the grid size worked
        // out below.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "geometry has a vertex that is not a finite number";
            return nullptr;
        }
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    // Recast looks vertices up by these indices without checking them, so the range is tested
    // before the first call that reads them.
    std::vector<int> tris(source.Indices.begin(), source.Indices.end());
    for (int i : tris)
        if (i < 0 || i >= nv) {
            error = "geometry names a missing vertex";
            return nullptr;
        }

    rcConfig cfg{};
    cfg.cs = s.CellSize;
    cfg.ch = s.CellHeight;
    cfg.walkableSlopeAngle = s.MaxSlope;
    // Height and radius round up and climb rounds down, so the mesh never promises more room than
    // the agent has. With cells of 0.3 both ways, height 2 becomes 7 cells, climb 0.4 becomes 1
    // and radius 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.AgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.MaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.AgentRadius / cfg.cs));
    // Twelve world units expressed in cells: 48 for a cell size of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells, not units. Isolated regions under 64 cells are dropped, and those
    // under 400 are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = 6.f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Recast rounds a surface's height up to the next cell. Start the cells a hair above a
    // multiple of the cell height, so that surfaces at such heights (the usual ground at 0) come
    // out where they are instead of one cell higher.
    cfg.bmin[1] = static_cast<float>((std::floor(double(cfg.bmin[1]) / cfg.ch) - 1.0) * cfg.ch + 1e-3);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Tested before the height field is allocated. The product is taken in 64 bits, since 50,000
    // by 50,000 columns would overflow an int. Spans store heights in a few bits, hence the
    // vertical limit.
    if (cfg.width <= 0 || cfg.height <= 0 ||
        static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells ||
        (cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= RC_SPAN_MAX_HEIGHT) {
        error = "arena too large for its cell size";
        return nullptr;
    }

    BuildContext ctx;
    // Returns null so that a failing step can end the build in one statement; the text gains
    // Recast's last message if there was one.
    auto fail = [&](const char* step) {
        error = std::string("navigation mesh build failed at ") + step + (ctx.last.empty() ? "" : ": " + ctx.last);
        return nullptr;
    };

    Heightfield hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("the height field");
    // rcMarkWalkableTriangles only marks the triangles that are flat enough and leaves the others
    // as they are, so they must start as unwalkable.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    // Runs after the marking, which would otherwise set these triangles walkable again. They are
    // still rasterised, so they keep blocking space and head room.
    for (int i = 0; i < nt; ++i)
        if (!source.Walkable[static_cast<std::size_t>(i)]) areas[static_cast<std::size_t>(i)] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf, cfg.walkableClimb))
        return fail("rasterising");
    // The order matters: low obstacles within the climb first become walkable, then ledges with
    // too deep a drop and places with too little head room are taken away.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    Compact chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return fail("the compact height field");
    // The compact copy holds what the later steps need, so the larger field is freed early to keep
    // peak memory down.
    hf.reset();
    // A tall, wide solid leaves ground with head room inside its walls; that ground is not
    // walkable (a warp or a sample must never land a hero inside a pillar).
    for (const NavMeshBlocker& b : source.Blockers) {
        // Fewer than three points enclose no area.
        if (b.Footprint.size() < 3) continue;
        std::vector<float> poly;
        poly.reserve(b.Footprint.size() * 3);
        for (const Vector2& p : b.Footprint) poly.insert(poly.end(), {p.x, b.MinY, p.y});
        // The lower bound drops by the climb so that ground slightly under the base is covered
        // too: base 0 and climb 0.4 clear from -0.4 upwards. This comes before erosion, which then
        // also keeps the agent's radius away from the blocker.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(b.Footprint.size()), b.MinY - s.MaxClimb,
                             b.MaxY, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
    Contours cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygons");
    DetailMesh dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("the detail mesh");
    // Caught here because dtCreateNavMeshData also fails on zero polygons, and the error would
    // then speak of too many.
    if (pmesh->npolys == 0) {
        error = "no walkable surface is wide and high enough for an agent";
        return nullptr;
    }
    // Detour filters by flags, not by Recast's areas, so the walkable area is translated into the
    // flag here.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.AgentHeight;
    params.walkableRadius = s.AgentRadius;
    params.walkableClimb = s.MaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Tile vertices have 16-bit indices, so a mesh of 65,535 or more is refused.
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "navigation mesh has too many vertices or polygons for one tile";
        return nullptr;
    }

    std::shared_ptr<NavMesh> mesh(new NavMesh());
    mesh->settings_ = s;
    mesh->polygons_ = pmesh->npolys;
    mesh->boundsMin_ = Vector3(pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]);
    mesh->boundsMax_ = Vector3(pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]);
    mesh->mesh_ = dtAllocNavMesh();
    if (!mesh->mesh_ || dtStatusFailed(mesh->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        // Without a mesh object nothing took over the tile data, so it is released here. After a
        // successful init, DT_TILE_FREE_DATA makes the mesh free it.
        if (!mesh->mesh_) dtFree(data);
        error = "navigation mesh could not be set up";
        return nullptr;
    }
    mesh->query_ = dtAllocNavMeshQuery();
    if (!mesh->query_ || dtStatusFailed(mesh->query_->init(mesh->mesh_, kQueryNodes))) {
        error = "navigation query could not be set up";
        return nullptr;
    }
    mesh->filter_ = std::make_unique<dtQueryFilter>();
    mesh->filter_->setIncludeFlags(kWalkFlag);
    mesh->filter_->setExcludeFlags(0);
    return mesh;
}

}  // namespace engine
