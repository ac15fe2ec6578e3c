#pragma once
// An arena scene's authored layout, read from assets/arenas/<scene name>.json: its walkable
// areas (tagged "WalkArea"), obstacles and walls, the camera's default framing, the spawn points
// of the four team slots and of the enemies, and the navigation mesh built from them. An arena is
// read and its mesh built once; every match played on it shares them. Instantiate puts the
// arena's colliders and mesh into the scene being built.
//
//   {
//     "name": "SandBox",                       the scene name, equal to the file name
//     "camera": {"position": [0, 22, -20], "lookAt": [0, 0, 0], "fieldOfView": 45},
//     "navMesh": {"agentRadius": 0.5, ...},    optional: agentHeight, maxClimb, maxSlope,
//                                              cellSize, cellHeight
//     "walkAreas": [piece, ...],               at least one
//     "obstacles": [piece, ...], "walls": [piece, ...],
//     "spawnPoints": {"Team1Position": [{"position": [x, y, z], "yaw": 0}, ...], ...}
//   }
//
// A piece is {"name", "shape", "layer" (0-31), "tag"} plus, by shape:
//   "box":      "position" (centre), "size", "rotation" (Euler degrees)
//   "cylinder": "position" (centre), "radius", "height", "segments" (3-128), "rotation" (y used)
//   "polygon":  "points" (convex outline, [x, z] each), "top", "thickness"
// Team1Position to Team4Position need at least 3 points each, TeamEnemiesPosition at least 1,
// and every point must stand on walkable ground. Unknown fields are errors.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

enum class ArenaPieceKind { WalkArea, Obstacle, Wall };
enum class ArenaShape { Box, Cylinder, Polygon };

struct ArenaPiece {
    std::string Name;
    ArenaPieceKind Kind = ArenaPieceKind::WalkArea;
    ArenaShape Shape = ArenaShape::Box;
    int Layer = 0;
    std::string Tag = "Untagged";
    // Box and cylinder: centre and turn (Euler degrees; a cylinder turns about y only).
    Vector3 Position{0.f};
    Vector3 Rotation{0.f};
    Vector3 Size{1.f};  // box edge lengths
    float Radius = 1.f;  // cylinder
    float Height = 1.f;  // cylinder
    int Segments = 16;   // cylinder
    std::vector<Vector2> Points;  // polygon: convex outline in (x, z)
    float Top = 0.f;              // polygon: height of its upper face
    float Thickness = 0.5f;       // polygon
    // The closed surface in world space, for the navigation mesh and for drawing.
    std::vector<Vector3> Vertices;
    std::vector<std::uint32_t> Indices;
};

struct ArenaSpawnPoint {
    Vector3 Position{0.f};
    float Yaw = 0.f;  // degrees about the vertical, 0 facing +z
    Quaternion Rotation() const { return RotationAboutUp(Yaw); }
};

// The spawn lists the game's spawn-point table names per arena scene.
struct ArenaSpawnPoints {
    std::vector<ArenaSpawnPoint> Team1Position, Team2Position, Team3Position, Team4Position, TeamEnemiesPosition;
};

struct ArenaCamera {
    Vector3 Position{0.f, 20.f, -15.f};
    Vector3 LookAt{0.f};
    float FieldOfView = 45.f;  // vertical, degrees
};

class Arena;

struct ArenaLoad {
    std::shared_ptr<const Arena> arena;
    std::string error;  // "file: field: problem" when the arena could not be read or built
    explicit operator bool() const { return arena != nullptr; }
};

class Arena {
public:
    // Reads and builds an arena from JSON text; `source` names it in errors. Its pieces, spawn
    // points, camera and mesh are moved by `place` (authored around the origin).
    static ArenaLoad FromJson(std::string_view text, const std::string& source, const Vector3& place = Vector3(0.f));
    static ArenaLoad FromFile(const std::string& path, const Vector3& place = Vector3(0.f));
    // The arena of a scene, from the arena folder, built at the scene's place; read and built on
    // first use only.
    static ArenaLoad Get(const std::string& sceneName);
    // Where a scene's arena stands in the world: a fixed place per scene name, the same in every
    // process that reads the same arena folder, so the arenas of matches played side by side in
    // one world never meet. The folder's scenes, in name order, take the places after the
    // origin on a grid kSpacing apart; the origin is left to arenas from elsewhere (tests,
    // tools). Arenas reach at most kReach from their centre in x and z.
    static Vector3 PlaceOf(std::string_view sceneName);
    static constexpr float kSpacing = 500.f;
    static constexpr float kReach = 200.f;
    // Puts a scene's arena into this process's world once: the first call instantiates it, later
    // ones (another match in the same arena, a host's own client) find the copy already there.
    static ArenaLoad Present(const std::string& sceneName);
    static void SetDirectory(std::string directory);
    static const std::string& Directory();
    // Forgets the arenas read so far (for tests and content reloads).
    static void ClearCache();

    const std::string& Name() const { return name_; }
    const ArenaCamera& Camera() const { return camera_; }
    const std::vector<ArenaPiece>& Pieces() const { return pieces_; }
    const ArenaSpawnPoints& SpawnPoints() const { return spawns_; }
    const NavMeshBuildSettings& NavigationSettings() const { return navSettings_; }
    const std::shared_ptr<NavMesh>& Mesh() const { return mesh_; }
    const Vector3& Place() const { return place_; }

    // Builds the arena's scene objects: a root named after the arena holding the navigation
    // mesh, with one child per piece carrying its collider, tag and layer (shared geometry: no
    // interest group).
    GameObject& Instantiate(GameObject* parent = nullptr) const;

private:
    friend struct ArenaReader;

    std::string name_;
    Vector3 place_{0.f};
    ArenaCamera camera_;
    NavMeshBuildSettings navSettings_;
    std::vector<ArenaPiece> pieces_;
    ArenaSpawnPoints spawns_;
    std::shared_ptr<NavMesh> mesh_;
};

// Fills the piece's Vertices and Indices from its shape; false with a reason for a bad shape.
bool BuildPieceSurface(ArenaPiece& piece, std::string& problem);

}  // namespace engine
