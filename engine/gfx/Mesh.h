#pragma once
// Triangle meshes made by code: there are no model files, so every body, weapon and arena is
// put together from these shapes. A mesh is plain data (it exists in a server process too);
// the renderer uploads it when it is first drawn and again after a change.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gfx/Color.h"

namespace engine::gfx {

struct Bounds {
    Vector3 Min{0.f, 0.f, 0.f};
    Vector3 Max{0.f, 0.f, 0.f};
    Vector3 Center() const { return (Min + Max) * 0.5f; }
    Vector3 Size() const { return Max - Min; }
};

class Mesh {
public:
    std::vector<Vector3> Positions;
    std::vector<Vector3> Normals;
    // Optional, one per position; multiplies the material colour (painted arena floors).
    std::vector<Color> Colors;
    std::vector<std::uint32_t> Indices;
    // Optional, one per position: the bone whose space the vertex is given in, for meshes that
    // bend with a body (see MeshRenderer::Bones).
    std::vector<std::uint8_t> Bones;

    std::size_t TriangleCount() const { return Indices.size() / 3; }
    Bounds ComputeBounds() const;
    // Normals averaged over every vertex that shares a position (and bone), so that an outline
    // pushed out along them stays closed at hard edges.
    std::vector<Vector3> SmoothNormals() const;
    // Adds another mesh moved by `transform`; with a bone, its vertices belong to that bone.
    void Append(const Mesh& other, const Matrix4& transform = Matrix4(1.f), int bone = -1);
    // Paints every vertex; creates the colour list when missing.
    void Paint(const Color& color);

    // Rises on every change the renderer must upload again.
    std::uint64_t Version() const { return version_; }
    void MarkChanged() { ++version_; }

private:
    std::uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<const Mesh>;

// Shapes centred on the origin, y up, with outward normals.
namespace shapes {
Mesh Box(const Vector3& size);
Mesh Sphere(float radius, int segments = 24, int rings = 16);
// Total height along y, the two half-sphere ends included.
Mesh Capsule(float radius, float height, int segments = 24, int ringsPerCap = 8);
Mesh Cylinder(float radius, float height, int segments = 24);
Mesh Cone(float radius, float height, int segments = 24);
// Lies in the x-z plane, facing up.
Mesh Plane(float width, float depth);
// Flat-shaded triangles, three positions each, counter-clockwise seen from the front; the
// optional colours go one per triangle.
Mesh FromTriangles(const std::vector<Vector3>& positions, const std::vector<Color>& triangleColors = {});
}  // namespace shapes

inline MeshPtr Share(Mesh mesh) { return std::make_shared<const Mesh>(std::move(mesh)); }

}  // namespace engine::gfx
