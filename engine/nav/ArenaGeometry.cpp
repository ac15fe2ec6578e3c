// Closed surfaces of the arena's box, cylinder and polygon pieces, faces wound outward.

#include <array>
#include <cmath>

#include "engine/nav/Arena.h"

namespace engine {
namespace {

// The messages below spell out 10000 and 128 as text, so they have to change together with these
// two limits.
constexpr float kMaxExtent = 10000.f;
constexpr int kMaxSegments = 128;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool InRange(float v) { return Finite(v) && v > 0.f && v <= kMaxExtent; }

// Adds one convex face, fanned into triangles whose normal points away from `inside`.
void AddFace(ArenaPiece& p, const std::vector<Vector3>& face, const Vector3& inside) {
    // The face must be flat and convex, and its first three corners must not lie on one line,
    // since they alone give the normal. Corners are appended afresh for each face and never shared
    // between faces, so a box ends up with 24 vertices rather than 8.
    Vector3 centre(0.f);
    for (const Vector3& v : face) centre += v;
    centre /= static_cast<float>(face.size());
    const Vector3 normal = glm::cross(face[1] - face[0], face[2] - face[0]);
    const bool flip = glm::dot(normal, centre - inside) < 0.f;
    const auto base = static_cast<std::uint32_t>(p.Vertices.size());
    p.Vertices.insert(p.Vertices.end(), face.begin(), face.end());
    // The fan starts at corner 0: four corners give the triangles 0 1 2 and 0 2 3, offset by base.
    // Swapping the last two indices of a triangle turns its normal round.
    for (std::uint32_t i = 1; i + 1 < face.size(); ++i) {
        if (flip) p.Indices.insert(p.Indices.end(), {base, base + i + 1, base + i});
        else p.Indices.insert(p.Indices.end(), {base, base + i, base + i + 1});
    }
}

bool BoxSurface(ArenaPiece& p, std::string& problem) {
    if (!InRange(p.Size.x) || !InRange(p.Size.y) || !InRange(p.Size.z)) {
        problem = "size must be three numbers above 0 and at most 10000";
        return false;
    }
    const Quaternion q = EulerDegrees(p.Rotation);
    std::array<Vector3, 8> c;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sides: bit 0 is x, bit 1 is y and bit 2 is z, so corner 5 is at
        // +x, -y, +z.
        const Vector3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        c[static_cast<std::size_t>(i)] = p.Position + q * (local * p.Size);
    }
    // Each row walks round the edge of one face, the first being the -x side. The direction of the
    // walk is free because AddFace corrects the winding, but a row that crossed the face
    // diagonally would break the fan.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : kFaces) AddFace(p, {c[f[0]], c[f[1]], c[f[2]], c[f[3]]}, p.Position);
    return true;
}

bool CylinderSurface(ArenaPiece& p, std::string& problem) {
    if (!InRange(p.Radius) || !InRange(p.Height)) {
        problem = "radius and height must be above 0 and at most 10000";
        return false;
    }
    if (p.Segments < 3 || p.Segments > kMaxSegments) {
        problem = "segments must be from 3 to 128";
        return false;
    }
    const Quaternion q = RotationAboutUp(p.Rotation.y);
    std::vector<Vector3> bottom, top;
    for (int i = 0; i < p.Segments; ++i) {
        // The last corner stops one step short of the full turn, so no corner is repeated; the
        // side loop closes the ring with the modulo. With 16 segments the two caps give 28
        // triangles and the sides 32.
        const float a = 2.f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(p.Segments);
        const Vector3 rim(p.Radius * std::cos(a), 0.f, p.Radius * std::sin(a));
        bottom.push_back(p.Position + q * (rim - Vector3(0.f, p.Height * 0.5f, 0.f)));
        top.push_back(p.Position + q * (rim + Vector3(0.f, p.Height * 0.5f, 0.f)));
    }
    AddFace(p, bottom, p.Position);
    AddFace(p, top, p.Position);
    for (std::size_t i = 0; i < bottom.size(); ++i) {
        const std::size_t j = (i + 1) % bottom.size();
        AddFace(p, {bottom[i], bottom[j], top[j], top[i]}, p.Position);
    }
    return true;
}

bool PolygonSurface(ArenaPiece& p, std::string& problem) {
    const auto n = p.Points.size();
    if (n < 3) {
        problem = "points must list at least 3 corners";
        return false;
    }
    if (!Finite(p.Top) || !InRange(p.Thickness)) {
        problem = "top must be a number and thickness above 0 and at most 10000";
        return false;
    }
    float sign = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = p.Points[i], b = p.Points[(i + 1) % n], c = p.Points[(i + 2) % n];
        if (!Finite(a.x) || !Finite(a.y) || std::fabs(a.x) > kMaxExtent || std::fabs(a.y) > kMaxExtent) {
            problem = "points must be numbers within 10000 of the centre";
            return false;
        }
        // The cross product tells which way the outline turns at b, and every turn must have the
        // same sign. The corners (0,0), (1,0), (1,1), (0,1) give 1 each time; with the last two
        // exchanged the second turn gives -1 and is refused. Clockwise and counter-clockwise
        // outlines both pass.
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (cross == 0.f || (sign != 0.f && (cross > 0.f) != (sign > 0.f))) {
            problem = "points must outline a convex polygon, without repeated or collinear corners";
            return false;
        }
        sign = cross;
    }
    std::vector<Vector3> bottom, top;
    // A point within the slab for AddFace to orient the faces by: the mean of the corners at half
    // the thickness. A top of 0 and a thickness of 0.5 span -0.5 to 0, with this point at -0.25.
    Vector3 inside(0.f, p.Top - p.Thickness * 0.5f, 0.f);
    for (const Vector2& pt : p.Points) {
        bottom.emplace_back(pt.x, p.Top - p.Thickness, pt.y);
        top.emplace_back(pt.x, p.Top, pt.y);
        inside.x += pt.x / static_cast<float>(n);
        inside.z += pt.y / static_cast<float>(n);
    }
    AddFace(p, bottom, inside);
    AddFace(p, top, inside);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        AddFace(p, {bottom[i], bottom[j], top[j], top[i]}, inside);
    }
    return true;
}

}  // namespace

// Old geometry is cleared first, so a piece can be built again. The shape functions check
// everything before adding a face, so a refused piece is left with no geometry.
bool BuildPieceSurface(ArenaPiece& p, std::string& problem) {
    p.Vertices.clear();
    p.Indices.clear();
    // ReadPiece has already added the arena's place, so this limit applies to the position in the
    // world.
    if (!Finite(p.Position) || !Finite(p.Rotation) || glm::length(p.Position) > kMaxExtent) {
        problem = "position and rotation must be numbers, the position within 10000 of the centre";
        return false;
    }
    switch (p.Shape) {
        case ArenaShape::Box: return BoxSurface(p, problem);
        case ArenaShape::Cylinder: return CylinderSurface(p, problem);
        case ArenaShape::Polygon: return PolygonSurface(p, problem);
    }
    return false;
}

}  // namespace engine
