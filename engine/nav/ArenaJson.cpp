// Reading an arena file: every field is checked, and the first problem is reported with the
// path of the field that holds it.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/nav/Arena.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Thrown by the readers below and caught in Arena::FromJson, which puts the source name in front.
// It does not derive from std::exception, so a handler has to name this type.
struct Problem {
    std::string path;
    std::string message;
};

// Join and Index build the field paths used in errors: key "size" in the third walk area becomes
// "walkAreas[2].size". The root has an empty path, so its keys get no leading dot.
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Expects an object, so callers run AsObject first. A newly supported field must be added to the
// caller's list as well, or files that use it are refused.
void OnlyKeys(const Json& obj, const std::string& path, std::initializer_list<const char*> keys) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) throw Problem{Join(path, it.key()), "unknown field"};
    }
}

// The pointer leads into the parsed document and is valid only as long as that is. A key holding
// JSON null counts as present and then fails the type check of whoever reads it.
const Json* Find(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const Json& Need(const Json& obj, const std::string& path, const char* key) {
    const Json* v = Find(obj, key);
    if (!v) throw Problem{Join(path, key), "missing"};
    return *v;
}

const Json& AsObject(const Json& v, const std::string& path) {
    if (!v.is_object()) throw Problem{path, "expected an object"};
    return v;
}

const Json& AsArray(const Json& v, const std::string& path) {
    if (!v.is_array()) throw Problem{path, "expected a list"};
    return v;
}

float Number(const Json& v, const std::string& path) {
    if (!v.is_number()) throw Problem{path, "expected a number"};
    // The range is tested on the double, before narrowing to float.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e6) throw Problem{path, "number out of range"};
    return static_cast<float>(d);
}

// The fallback stands in for a missing key only; a value of the wrong type still throws.
float NumberOr(const Json& obj, const std::string& path, const char* key, float fallback) {
    const Json* v = Find(obj, key);
    return v ? Number(*v, Join(path, key)) : fallback;
}

std::string Text(const Json& v, const std::string& path) {
    if (!v.is_string()) throw Problem{path, "expected a text"};
    return v.get<std::string>();
}

Vector3 Vec3(const Json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 3) throw Problem{path, "expected a list of 3 numbers"};
    return Vector3(Number(v[0], Index(path, 0)), Number(v[1], Index(path, 1)), Number(v[2], Index(path, 2)));
}

// The second number is a z coordinate, kept in the y member of the Vector2.
Vector2 Vec2(const Json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 2) throw Problem{path, "expected a list of 2 numbers (x, z)"};
    return Vector2(Number(v[0], Index(path, 0)), Number(v[1], Index(path, 1)));
}

int Layer(const Json& v, const std::string& path) {
    // The type is tested first, so 3.0 is refused although its value is whole.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 31)
        throw Problem{path, "expected a whole number from 0 to 31"};
    return v.get<int>();
}

ArenaPiece ReadPiece(const Json& j, const std::string& path, ArenaPieceKind kind, const char* defaultName,
                     const Vector3& place) {
    // The order matters: the fields are read as authored, then moved to the arena's place, and
    // only then turned into a surface, because the vertices must be in world space.
    AsObject(j, path);
    // One list serves all three shapes, so a field that belongs to another shape is accepted here
    // and simply not read.
    OnlyKeys(j, path,
             {"name", "shape", "position", "rotation", "size", "radius", "height", "segments", "points", "top",
              "thickness", "layer", "tag"});
    ArenaPiece p;
    p.Kind = kind;
    p.Name = Find(j, "name") ? Text(*Find(j, "name"), Join(path, "name")) : defaultName;
    const std::string shape = Text(Need(j, path, "shape"), Join(path, "shape"));
    if (shape == "box") {
        p.Shape = ArenaShape::Box;
        p.Position = Vec3(Need(j, path, "position"), Join(path, "position"));
        p.Size = Vec3(Need(j, path, "size"), Join(path, "size"));
    } else if (shape == "cylinder") {
        p.Shape = ArenaShape::Cylinder;
        p.Position = Vec3(Need(j, path, "position"), Join(path, "position"));
        p.Radius = Number(Need(j, path, "radius"), Join(path, "radius"));
        p.Height = Number(Need(j, path, "height"), Join(path, "height"));
        if (const Json* s = Find(j, "segments")) {
            if (!s->is_number_integer()) throw Problem{Join(path, "segments"), "expected a whole number"};
            // Clamping keeps a huge number from being mangled by the cast to int while leaving it
            // out of range: 5000000000 becomes 1000, which CylinderSurface then refuses as above
            // 128.
            p.Segments = static_cast<int>(std::clamp<long long>(s->get<long long>(), -1, 1000));
        }
    } else if (shape == "polygon") {
        p.Shape = ArenaShape::Polygon;
        const Json& pts = AsArray(Need(j, path, "points"), Join(path, "points"));
        for (std::size_t i = 0; i < pts.size(); ++i) p.Points.push_back(Vec2(pts[i], Index(Join(path, "points"), i)));
        p.Top = Number(Need(j, path, "top"), Join(path, "top"));
        p.Thickness = NumberOr(j, path, "thickness", p.Thickness);
    } else {
        throw Problem{Join(path, "shape"), "expected \"box\", \"cylinder\" or \"polygon\""};
    }
    if (const Json* r = Find(j, "rotation")) p.Rotation = Vec3(*r, Join(path, "rotation"));
    if (const Json* l = Find(j, "layer")) p.Layer = Layer(*l, Join(path, "layer"));
    if (const Json* t = Find(j, "tag")) p.Tag = Text(*t, Join(path, "tag"));
    // A walkable area may leave its tag out and gets "WalkArea" here; other pieces may not claim
    // that tag. Kind and tag therefore always agree.
    if (kind == ArenaPieceKind::WalkArea) {
        if (p.Tag != "Untagged" && p.Tag != "WalkArea") throw Problem{Join(path, "tag"), "walkable areas are tagged \"WalkArea\""};
        p.Tag = "WalkArea";
    } else if (p.Tag == "WalkArea") {
        throw Problem{Join(path, "tag"), "only walkable areas are tagged \"WalkArea\""};
    }
    // Authored around the origin, built at the arena's place.
    p.Position += place;
    // Polygons take their place from Points and Top instead of Position, so these are moved too,
    // with z going into the y member.
    for (Vector2& pt : p.Points) pt += Vector2(place.x, place.z);
    p.Top += place.y;
    std::string problem;
    if (!BuildPieceSurface(p, problem)) throw Problem{path, problem};
    // Measured on the finished vertices, so size, radius and rotation all count. An unrotated box
    // centred at x = 190 with a width of 30 reaches 205 and is refused. Arenas 500 apart that
    // reach 200 each keep at least 100 between them.
    for (const Vector3& v : p.Vertices)
        if (std::fabs(v.x - place.x) > Arena::kReach || std::fabs(v.z - place.z) > Arena::kReach)
            throw Problem{path, "too large: reaches further than 200 from the arena's centre in x or z"};
    return p;
}

std::vector<ArenaSpawnPoint> ReadSpawnList(const Json& spawns, const std::string& path, const char* key,
                                           std::size_t least, const Vector3& place) {
    const std::string at = Join(path, key);
    const Json& list = AsArray(Need(spawns, path, key), at);
    // The key must be present in every case, and least then sets the smallest accepted count.
    if (list.size() < least) throw Problem{at, "needs at least " + std::to_string(least) + " points"};
    std::vector<ArenaSpawnPoint> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string pointPath = Index(at, i);
        AsObject(list[i], pointPath);
        OnlyKeys(list[i], pointPath, {"position", "yaw"});
        ArenaSpawnPoint sp;
        // Moved into world space here, since Build looks the point up on a mesh that is already at
        // the arena's place.
        sp.Position = Vec3(Need(list[i], pointPath, "position"), Join(pointPath, "position")) + place;
        sp.Yaw = NumberOr(list[i], pointPath, "yaw", 0.f);
        out.push_back(sp);
    }
    return out;
}

}  // namespace

// Reads the fields of an arena file into an Arena; throws Problem.
struct ArenaReader {
    static constexpr std::size_t kPartySize = 3;

    // Needs place_ to be set beforehand, as the camera, pieces and spawn points are moved by it
    // while they are read. The first problem throws and leaves the Arena half filled, so the
    // caller must discard it.
    static void Read(const Json& root, Arena& a) {
        AsObject(root, "");
        OnlyKeys(root, "", {"name", "camera", "navMesh", "walkAreas", "obstacles", "walls", "spawnPoints"});
        a.name_ = Text(Need(root, "", "name"), "name");
        if (a.name_.empty()) throw Problem{"name", "must not be empty"};

        const Json& cam = AsObject(Need(root, "", "camera"), "camera");
        OnlyKeys(cam, "camera", {"position", "lookAt", "fieldOfView"});
        a.camera_.Position = Vec3(Need(cam, "camera", "position"), "camera.position");
        a.camera_.LookAt = Vec3(Need(cam, "camera", "lookAt"), "camera.lookAt");
        a.camera_.FieldOfView = NumberOr(cam, "camera", "fieldOfView", a.camera_.FieldOfView);
        if (a.camera_.FieldOfView <= 0.f || a.camera_.FieldOfView >= 180.f)
            throw Problem{"camera.fieldOfView", "expected degrees above 0 and below 180"};
        // With both points equal the camera would have no direction to look in.
        if (glm::length(a.camera_.LookAt - a.camera_.Position) <= 0.f)
            throw Problem{"camera.lookAt", "must differ from camera.position"};
        // Both points move by the same offset, so the view direction is unchanged.
        a.camera_.Position += a.place_;
        a.camera_.LookAt += a.place_;

        if (const Json* nav = Find(root, "navMesh")) {
            AsObject(*nav, "navMesh");
            OnlyKeys(*nav, "navMesh", {"agentRadius", "agentHeight", "maxClimb", "maxSlope", "cellSize", "cellHeight"});
            // Each setting falls back to the value it already has, so a file lists only those it
            // changes.
            NavMeshBuildSettings& s = a.navSettings_;
            s.AgentRadius = NumberOr(*nav, "navMesh", "agentRadius", s.AgentRadius);
            s.AgentHeight = NumberOr(*nav, "navMesh", "agentHeight", s.AgentHeight);
            s.MaxClimb = NumberOr(*nav, "navMesh", "maxClimb", s.MaxClimb);
            s.MaxSlope = NumberOr(*nav, "navMesh", "maxSlope", s.MaxSlope);
            s.CellSize = NumberOr(*nav, "navMesh", "cellSize", s.CellSize);
            s.CellHeight = NumberOr(*nav, "navMesh", "cellHeight", s.CellHeight);
            // Tested after the fallbacks are merged in, so a file that gives only one of the two
            // sizes is checked with the default of the other.
            if (s.CellSize < 0.05f || s.CellHeight < 0.02f) throw Problem{"navMesh", "cells smaller than 0.05 by 0.02"};
        }

        // One row per list in the file: its key, the kind given to its pieces, the stem of their
        // default names, and whether the list may be left out.
        struct Group {
            const char* key;
            ArenaPieceKind kind;
            const char* stem;
            bool required;
        };
        // Pieces are stored in this order, walk areas first, then obstacles, then walls.
        for (const Group& g : {Group{"walkAreas", ArenaPieceKind::WalkArea, "WalkArea", true},
                               Group{"obstacles", ArenaPieceKind::Obstacle, "Obstacle", false},
                               Group{"walls", ArenaPieceKind::Wall, "Wall", false}}) {
            const Json* list = g.required ? &Need(root, "", g.key) : Find(root, g.key);
            if (!list) continue;
            AsArray(*list, g.key);
            if (g.required && list->empty()) throw Problem{g.key, "needs at least one piece"};
            for (std::size_t i = 0; i < list->size(); ++i) {
                // An unnamed piece is named after its index in its own list, so the second wall
                // becomes "Wall1".
                const std::string name = std::string(g.stem) + std::to_string(i);
                a.pieces_.push_back(ReadPiece((*list)[i], Index(g.key, i), g.kind, name.c_str(), a.place_));
            }
        }

        const Json& sp = AsObject(Need(root, "", "spawnPoints"), "spawnPoints");
        OnlyKeys(sp, "spawnPoints", {"Team1Position", "Team2Position", "Team3Position", "Team4Position", "TeamEnemiesPosition"});
        a.spawns_.Team1Position = ReadSpawnList(sp, "spawnPoints", "Team1Position", kPartySize, a.place_);
        a.spawns_.Team2Position = ReadSpawnList(sp, "spawnPoints", "Team2Position", kPartySize, a.place_);
        a.spawns_.Team3Position = ReadSpawnList(sp, "spawnPoints", "Team3Position", kPartySize, a.place_);
        a.spawns_.Team4Position = ReadSpawnList(sp, "spawnPoints", "Team4Position", kPartySize, a.place_);
        a.spawns_.TeamEnemiesPosition = ReadSpawnList(sp, "spawnPoints", "TeamEnemiesPosition", 1, a.place_);
    }

    // The convex footprint (x, z) and height range of a solid piece.
    static NavMeshBlocker BlockerOf(const ArenaPiece& p) {
        NavMeshBlocker b;
        if (p.Vertices.empty()) return b;
        std::vector<Vector2> pts;
        b.MinY = b.MaxY = p.Vertices.front().y;
        // Drops the height of each vertex to get its (x, z) point, and gathers the lowest and
        // highest y on the way. Points repeat, since every face stores its own corners.
        for (const Vector3& v : p.Vertices) {
            pts.push_back({v.x, v.z});
            b.MinY = std::min(b.MinY, v.y);
            b.MaxY = std::max(b.MaxY, v.y);
        }
        // The hull below is Andrew's monotone chain, which needs the points ordered by x and then
        // by z.
        std::sort(pts.begin(), pts.end(), [](const Vector2& l, const Vector2& r) { return l.x < r.x || (l.x == r.x && l.y < r.y); });
        // Above 0 when the path o, a, c turns left in the (x, z) plane, 0 when the three lie on
        // one line or coincide.
        auto cross = [](const Vector2& o, const Vector2& a, const Vector2& c) {
            return (a.x - o.x) * (c.y - o.y) - (a.y - o.y) * (c.x - o.x);
        };
        // Used as a stack with k as its height. Twice the point count leaves room for both chains
        // before the final resize.
        std::vector<Vector2> hull(2 * pts.size());
        std::size_t k = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.f) --k;
            // The first chain runs from the lowest x to the highest. Corners that do not turn left
            // are popped first, and as a cross product of 0 pops as well, repeated points and
            // points along an edge drop out.
            hull[k++] = pts[i];
        }
        // The way back starts at the last point but one, since the last is already on the stack.
        // The floor t keeps this pass from popping the first chain.
        for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
            while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.f) --k;
            hull[k++] = pts[i];
        }
        // The way back ends on the starting point again, so that duplicate is cut off. The unit
        // square leaves k at 5 and keeps (0,0), (1,0), (1,1), (0,1).
        hull.resize(k > 1 ? k - 1 : k);
        b.Footprint = std::move(hull);
        return b;
    }

    // Builds the mesh and checks that every spawn point stands on it.
    static void Build(Arena& a) {
        NavMeshSource src;
        for (const ArenaPiece& p : a.pieces_) {
            // Each piece counts its indices from 0, so they are shifted by the vertices already
            // merged: after one box, index 0 of the next piece becomes 24.
            const auto base = static_cast<std::uint32_t>(src.Vertices.size());
            src.Vertices.insert(src.Vertices.end(), p.Vertices.begin(), p.Vertices.end());
            for (std::uint32_t i : p.Indices) src.Indices.push_back(base + i);
            // One flag per triangle, in step with Indices: the 36 indices of a box add 12 flags.
            src.Walkable.insert(src.Walkable.end(), p.Indices.size() / 3, p.Kind == ArenaPieceKind::WalkArea);
            // Obstacles and walls thus go in twice, as triangles that are not walkable and as
            // blockers with a footprint and a height range.
            if (p.Kind != ArenaPieceKind::WalkArea) src.Blockers.push_back(BlockerOf(p));
        }
        std::string error;
        a.mesh_ = NavMesh::Build(src, a.navSettings_, error);
        // Any failure of the mesh build is reported under walkAreas, whichever piece led to it.
        if (!a.mesh_) throw Problem{"walkAreas", error};
        // Pairs each list with its key so that an error can name the exact point, such as
        // "spawnPoints.Team2Position[1]".
        const std::pair<const char*, const std::vector<ArenaSpawnPoint>*> lists[] = {
            {"Team1Position", &a.spawns_.Team1Position}, {"Team2Position", &a.spawns_.Team2Position},
            {"Team3Position", &a.spawns_.Team3Position}, {"Team4Position", &a.spawns_.Team4Position},
            {"TeamEnemiesPosition", &a.spawns_.TeamEnemiesPosition}};
        for (const auto& [key, list] : lists) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                Vector3 nearest;
                // Only the yes or no counts: nearest is dropped, and the spawn point keeps its
                // authored position.
                if (!a.mesh_->SamplePosition((*list)[i].Position, 1.f, nearest))
                    throw Problem{Index(Join("spawnPoints", key), i), "not on walkable ground"};
            }
        }
    }
};

ArenaLoad Arena::FromJson(std::string_view text, const std::string& source, const Vector3& place) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        return ArenaLoad{nullptr, source + ": not valid JSON: " + e.what()};
    }
    auto arena = std::shared_ptr<Arena>(new Arena());
    try {
        // Has to come before Read, which moves everything it reads by this offset.
        arena->place_ = place;
        ArenaReader::Read(root, *arena);
        ArenaReader::Build(*arena);
    } catch (const Problem& p) {
        // The path is empty when the root itself is not an object, and the message then follows
        // the source name directly.
        return ArenaLoad{nullptr, source + ": " + (p.path.empty() ? "" : p.path + ": ") + p.message};
    } catch (const Json::exception& e) {
        return ArenaLoad{nullptr, source + ": " + e.what()};
    }
    // Handed out as a pointer to const, so those who share the arena cannot change it through this
    // pointer.
    return ArenaLoad{arena, {}};
}

}  // namespace engine
