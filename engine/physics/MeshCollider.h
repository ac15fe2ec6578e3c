#pragma once
// A static triangle mesh collider for arena ground, walls and obstacles. The mesh data and its
// search tree are built once and shared by every collider that uses them.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace engine {

class TriangleMesh {
public:
    // Vertices in the object's own space; three indices per triangle.
    TriangleMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }

    // The unscaled collision shape; null for a mesh without triangles.
    std::shared_ptr<btBvhTriangleMeshShape> Shape() const;

private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<float> packedVertices_;
    std::vector<int> packedIndices_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> arrays_;
    mutable std::shared_ptr<btBvhTriangleMeshShape> shape_;
};

class MeshCollider : public Collider {
public:
    const std::shared_ptr<const TriangleMesh>& Mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);

protected:
    std::shared_ptr<btCollisionShape> MakeShape(const Vector3& lossyScale) const override;

private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace engine
