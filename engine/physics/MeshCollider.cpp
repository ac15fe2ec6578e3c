/*
 * Turns vertex and index lists into a Bullet triangle mesh that several colliders can share. The
 * constructor filters the triangles and packs the data into flat arrays; Shape builds the search
 * tree on first use and caches it. MakeShape then hands out that shape, wrapped in a scaled view
 * when the object is scaled.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

namespace engine {

TriangleMesh::TriangleMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {
    // Drop a trailing partial triangle and triangles that name missing vertices.
    indices_.resize(indices_.size() - indices_.size() % 3);
    std::vector<std::uint32_t> kept;
    kept.reserve(indices_.size());
    for (std::size_t i = 0; i < indices_.size(); i += 3) {
        // With 4 vertices, the indices 0 1 2 1 2 7 3 first lose the trailing 3, then the second
        // triangle, because 7 names no vertex.
        if (indices_[i] >= vertices_.size() || indices_[i + 1] >= vertices_.size() || indices_[i + 2] >= vertices_.size())
            continue;
        kept.insert(kept.end(), {indices_[i], indices_[i + 1], indices_[i + 2]});
    }
    indices_.swap(kept);
    // Bullet's index array points into these packed copies instead of copying them, so they must
    // not change or move once the shape exists.
    packedVertices_.reserve(vertices_.size() * 3);
    for (const Vector3& v : vertices_) packedVertices_.insert(packedVertices_.end(), {v.x, v.y, v.z});
    packedIndices_.assign(indices_.begin(), indices_.end());
}

TriangleMesh::~TriangleMesh() = default;

std::shared_ptr<btBvhTriangleMeshShape> TriangleMesh::Shape() const {
    if (shape_ || indices_.empty()) return shape_;
    arrays_ = std::make_unique<btTriangleIndexVertexArray>(
        TriangleCount(), const_cast<int*>(packedIndices_.data()), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(vertices_.size()), const_cast<float*>(packedVertices_.data()),
        3 * static_cast<int>(sizeof(float)));
    shape_ = std::make_shared<btBvhTriangleMeshShape>(arrays_.get(), true);
    return shape_;
}

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> MeshCollider::MakeShape(const Vector3& s) const {
    if (!mesh_) return nullptr;
    std::shared_ptr<btBvhTriangleMeshShape> base = mesh_->Shape();
    if (!base) return nullptr;
    // Scale 1 on all axes needs no wrapper, so such colliders share the very same shape object.
    if (s == Vector3(1.f)) return base;
    // The scaled view keeps the shared tree alive while it lives.
    auto scaled = new btScaledBvhTriangleMeshShape(base.get(), btVector3(s.x, s.y, s.z));
    return std::shared_ptr<btCollisionShape>(scaled, [base](btCollisionShape* p) { delete p; });
}

}  // namespace engine
