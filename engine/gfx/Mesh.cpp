/*
 * Builds triangle meshes in code and merges them. Round shapes are written as a profile of rings
 * that AddLathe sweeps about the y axis, and flat faces go through AddQuad. Both helpers append to
 * the mesh and offset their indices by the vertices already there, so one shape can be stacked
 * from several calls. Append follows the same rule for whole meshes, and keeps the optional colour
 * and bone lists as long as the positions once they are in use.
 */
#include "engine/gfx/Mesh.h"

#include <cmath>
#include <map>
#include <tuple>

namespace engine::gfx {
namespace {

constexpr float kPi = 3.14159265358979f;

// One ring of a shape turned about the y axis: its radius, height and the outward normal of
// the profile there (radial and vertical parts).
struct Ring {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

// Joins consecutive rings, listed from the top of the profile down, into a closed band whose
// triangles face outwards (counter-clockwise seen from outside).
void AddLathe(Mesh& m, const std::vector<Ring>& rings, int segments) {
    const auto base = static_cast<std::uint32_t>(m.Positions.size());
    // One column more than there are segments: the last repeats the first at a full turn, so the
    // band closes without wrapping indices. With 24 segments each ring has 25 vertices.
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (const Ring& r : rings) {
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            float c = std::cos(phi), s = std::sin(phi);
            m.Positions.emplace_back(r.radius * c, r.y, r.radius * s);
            m.Normals.push_back(glm::normalize(Vector3(r.normalRadial * c, r.normalY, r.normalRadial * s)));
        }
    }
    // Written as k + 1 < size because size - 1 would wrap round for an empty profile.
    for (std::uint32_t k = 0; k + 1 < rings.size(); ++k) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            std::uint32_t a = base + k * columns + j, b = a + 1;
            std::uint32_t d = base + (k + 1) * columns + j, c = d + 1;
            // Each cell is split into a, b, c and a, c, d. On a ring of radius 0, a and b are the
            // same point (or c and d on the lower ring), so that triangle has no area and is left
            // out. The test is exact, so a pole's radius must be exactly 0.
            if (rings[k].radius > 0.f) m.Indices.insert(m.Indices.end(), {a, b, c});
            if (rings[k + 1].radius > 0.f) m.Indices.insert(m.Indices.end(), {a, c, d});
        }
    }
}

// Rings of a half sphere from its pole (top when `upper`) to its equator, or equator to pole.
void AddHemisphereRings(std::vector<Ring>& out, float radius, float centerY, int count, bool upper) {
    for (int i = 0; i <= count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(count) * 0.5f * kPi;
        // The angle is measured from the top pole: 0 to 90 degrees for the upper half, 90 to 180
        // for the lower. Its sine gives the ring's radius and its cosine the height, and the same
        // pair is the outward normal.
        float theta = upper ? t : 0.5f * kPi + t;  // from the top pole, downwards
        float s = std::sin(theta), c = std::cos(theta);
        out.push_back(Ring{radius * s, centerY + radius * c, s, c});
    }
}

// The vectors u and v are half edges, reaching from the centre to the middle of two sides. The
// face looks along u x v, and the corners run counter-clockwise seen from there, so swapping u and
// v turns the quad over.
void AddQuad(Mesh& m, const Vector3& center, const Vector3& u, const Vector3& v) {
    const auto base = static_cast<std::uint32_t>(m.Positions.size());
    Vector3 n = glm::normalize(glm::cross(u, v));
    for (Vector3 p : {center - u - v, center + u - v, center + u + v, center - u + v}) {
        m.Positions.push_back(p);
        m.Normals.push_back(n);
    }
    m.Indices.insert(m.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

Bounds Mesh::ComputeBounds() const {
    Bounds b;
    if (Positions.empty()) return b;
    // Starts from a real vertex, as a box grown from zero would take in the origin even for a mesh
    // lying far from it. An empty mesh has already returned the zero box.
    b.Min = b.Max = Positions.front();
    for (const Vector3& p : Positions) {
        b.Min = glm::min(b.Min, p);
        b.Max = glm::max(b.Max, p);
    }
    return b;
}

std::vector<Vector3> Mesh::SmoothNormals() const {
    using Key = std::tuple<int, long, long, long>;
    // Rounds to a ten-thousandth of a unit, so vertices that differ by float noise still meet:
    // 0.50001 and 0.50002 both give 5000. The bone is part of the key because positions are
    // relative to it, and equal numbers under two bones are different places.
    auto key = [this](std::size_t i) {
        const Vector3& p = Positions[i];
        int bone = i < Bones.size() ? Bones[i] : -1;
        return Key{bone, std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<Key, Vector3> sums;
    for (std::size_t i = 0; i < Positions.size() && i < Normals.size(); ++i) sums[key(i)] += Normals[i];
    std::vector<Vector3> out(Positions.size(), kUp);
    for (std::size_t i = 0; i < Positions.size(); ++i) {
        Vector3 s = sums[key(i)];
        // Normals that cancel out, as on two faces back to back, leave no direction to normalise,
        // so the vertex keeps the up vector from the fill above.
        if (glm::length(s) > 1e-6f) out[i] = glm::normalize(s);
    }
    return out;
}

void Mesh::Append(const Mesh& other, const Matrix4& transform, int bone) {
    const auto base = static_cast<std::uint32_t>(Positions.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale.
    // Stretching x by 2 turns the normal (1, 1, 0) into (0.5, 1, 0) before normalising. The
    // transform must be invertible, so no axis may be scaled to 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    bool colors = !Colors.empty() || !other.Colors.empty();
    // The lists run parallel to Positions. When the first coloured or boned part joins, the
    // vertices already here are filled in with white or bone 0, or later entries would land on the
    // wrong vertices.
    if (colors && Colors.size() < Positions.size()) Colors.resize(Positions.size(), palette::White);
    bool bones = !Bones.empty() || bone >= 0 || !other.Bones.empty();
    if (bones && Bones.size() < Positions.size()) Bones.resize(Positions.size(), 0);
    // The other mesh must have a normal for every position; only its colours and bones may be
    // missing or short.
    for (std::size_t i = 0; i < other.Positions.size(); ++i) {
        Positions.push_back(Vector3(transform * Vector4(other.Positions[i], 1.f)));
        Normals.push_back(glm::normalize(normalMatrix * other.Normals[i]));
        if (colors) Colors.push_back(i < other.Colors.size() ? other.Colors[i] : palette::White);
        if (bones)
            Bones.push_back(bone >= 0 ? static_cast<std::uint8_t>(bone) : (i < other.Bones.size() ? other.Bones[i] : 0));
    }
    for (std::uint32_t idx : other.Indices) Indices.push_back(base + idx);
    MarkChanged();
}

void Mesh::Paint(const Color& color) {
    Colors.assign(Positions.size(), color);
    MarkChanged();
}

namespace shapes {

// Every face has four vertices of its own, 24 in all, so normals stay flat and the edges hard. The
// signs of each pair make the cross product point outwards: (0, 0, -h.z) x (0, h.y, 0) points
// along +x.
Mesh Box(const Vector3& size) {
    Mesh m;
    Vector3 h = size * 0.5f;
    AddQuad(m, {h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0});
    AddQuad(m, {-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0});
    AddQuad(m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z});
    AddQuad(m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z});
    AddQuad(m, {0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0});
    AddQuad(m, {0, 0, -h.z}, {-h.x, 0, 0}, {0, h.y, 0});
    return m;
}

Mesh Sphere(float radius, int segments, int rings) {
    Mesh m;
    std::vector<Ring> profile;
    for (int i = 0; i <= rings; ++i) {
        float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        float s = std::sin(theta), c = std::cos(theta);
        // The float sine of pi is not exactly 0, so the poles are set by hand for AddLathe to skip
        // their empty triangles.
        profile.push_back(Ring{i == 0 || i == rings ? 0.f : radius * s, radius * c, s, c});
    }
    AddLathe(m, profile, segments);
    return m;
}

Mesh Capsule(float radius, float height, int segments, int ringsPerCap) {
    Mesh m;
    // Distance from the middle to the centre of each cap: radius 0.5 and height 2 give 0.5. A
    // height below twice the radius gives 0, and the result is a full sphere taller than asked.
    float half = std::max(height * 0.5f - radius, 0.f);
    std::vector<Ring> profile;
    AddHemisphereRings(profile, radius, half, ringsPerCap, true);
    // The last ring of the upper cap and the first of the lower are both equators, so joining them
    // makes the straight wall.
    AddHemisphereRings(profile, radius, -half, ringsPerCap, false);
    profile.front().radius = 0.f;
    profile.back().radius = 0.f;
    AddLathe(m, profile, segments);
    return m;
}

Mesh Cylinder(float radius, float height, int segments) {
    Mesh m;
    float h = height * 0.5f;
    // The caps and the side are separate bands with their own vertices. Sharing the rim would
    // blend their normals and round the edge off.
    AddLathe(m, {{0.f, h, 0.f, 1.f}, {radius, h, 0.f, 1.f}}, segments);
    AddLathe(m, {{radius, h, 1.f, 0.f}, {radius, -h, 1.f, 0.f}}, segments);
    AddLathe(m, {{radius, -h, 0.f, -1.f}, {0.f, -h, 0.f, -1.f}}, segments);
    return m;
}

Mesh Cone(float radius, float height, int segments) {
    Mesh m;
    float h = height * 0.5f;
    // The side's normal leans up by the slope of the cone.
    Vector2 n = glm::normalize(Vector2(height, radius));
    // With radius 3 and height 4 the normal is (0.8, 0.6), at right angles to the slope (3, -4).
    // The tip is a whole ring of vertices at one point, so each column keeps its own normal there.
    AddLathe(m, {{0.f, h, n.x, n.y}, {radius, -h, n.x, n.y}}, segments);
    AddLathe(m, {{radius, -h, 0.f, -1.f}, {0.f, -h, 0.f, -1.f}}, segments);
    return m;
}

Mesh Plane(float width, float depth) {
    Mesh m;
    AddQuad(m, {0, 0, 0}, {width * 0.5f, 0, 0}, {0, 0, -depth * 0.5f});
    return m;
}

Mesh FromTriangles(const std::vector<Vector3>& positions, const std::vector<Color>& triangleColors) {
    Mesh m;
    // Whole division drops one or two positions left over at the end.
    const std::size_t triangles = positions.size() / 3;
    if (!triangleColors.empty()) m.Colors.reserve(triangles * 3);
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vector3 &a = positions[3 * t], &b = positions[3 * t + 1], &c = positions[3 * t + 2];
        Vector3 n = glm::cross(b - a, c - a);
        // A triangle without area has no normal, and normalising its zero vector would give NaN.
        n = glm::length(n) > 1e-12f ? glm::normalize(n) : kUp;
        for (const Vector3* p : {&a, &b, &c}) {
            m.Indices.push_back(static_cast<std::uint32_t>(m.Positions.size()));
            m.Positions.push_back(*p);
            m.Normals.push_back(n);
            if (!triangleColors.empty())
                m.Colors.push_back(t < triangleColors.size() ? triangleColors[t] : palette::White);
        }
    }
    return m;
}

}  // namespace shapes
}  // namespace engine::gfx
