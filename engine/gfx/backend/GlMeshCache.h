#pragma once
// Vertex and index buffers of the meshes on the graphics card, uploaded on first use and again
// when a mesh changes; buffers of meshes nobody holds any more are freed.

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "engine/gfx/Mesh.h"

namespace engine::gfx {

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
};

class GlMeshCache {
public:
    GlMeshCache() = default;
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;
    ~GlMeshCache();

    const GlMesh& Get(const MeshPtr& mesh);
    // Frees the buffers of meshes that are gone; once a frame.
    void Sweep();

private:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        GlMesh gl;
    };
    static void Upload(const Mesh& mesh, GlMesh& gl);
    static void Free(GlMesh& gl);

    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace engine::gfx
