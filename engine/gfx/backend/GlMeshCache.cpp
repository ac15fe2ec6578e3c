/*
 * Mirrors meshes into vertex and index buffers, keyed by mesh address. Get uploads when the stored
 * version differs from the mesh's, and Sweep drops entries whose mesh has died. Entries hold weak
 * pointers, so the cache does not keep a mesh alive.
 */
#include "engine/gfx/backend/GlMeshCache.h"

#include <vector>

#include "engine/gfx/backend/Gl.h"

namespace engine::gfx {
namespace {

// Interleaved layout of 14 floats, 56 bytes a vertex, with fields at offsets 0, 12, 24, 40 and 52.
// The attribute calls in Upload must follow any change here.
struct Vertex {
    float position[3];
    float normal[3];
    float color[4];
    float smooth[3];
    float bone;
};

}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [key, e] : entries_) Free(e.gl);
}

const GlMesh& GlMeshCache::Get(const MeshPtr& mesh) {
    auto& e = entries_[mesh.get()];
    // A new mesh can be allocated at a dead one's address. Comparing the owner as well as the key
    // stops it from inheriting the old buffers.
    if (e.mesh.expired() || e.mesh.lock() != mesh) {
        Free(e.gl);
        e.mesh = mesh;
    }
    if (e.gl.version != mesh->Version()) Upload(*mesh, e.gl);
    return e.gl;
}

void GlMeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired()) {
            Free(it->second.gl);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlMeshCache::Upload(const Mesh& mesh, GlMesh& gl) {
    std::vector<Vector3> smooth = mesh.SmoothNormals();
    std::vector<Vertex> vertices(mesh.Positions.size());
    // Positions set the vertex count. Shorter normal, colour or bone arrays are filled with up,
    // white and bone 0, while SmoothNormals must yield one entry per position.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Vertex& v = vertices[i];
        const Vector3& p = mesh.Positions[i];
        Vector3 n = i < mesh.Normals.size() ? mesh.Normals[i] : kUp;
        Color c = i < mesh.Colors.size() ? mesh.Colors[i] : palette::White;
        float bone = i < mesh.Bones.size() ? static_cast<float>(mesh.Bones[i]) : 0.f;
        v = Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, {smooth[i].x, smooth[i].y, smooth[i].z}, bone};
    }
    if (!gl.vao) {
        glGenVertexArrays(1, &gl.vao);
        glGenBuffers(1, &gl.vbo);
        glGenBuffers(1, &gl.ibo);
    }
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so it must be made while gl.vao is
    // bound; drawing then needs just the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint32_t)),
                 mesh.Indices.data(), GL_STATIC_DRAW);
    FloatAttribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
    FloatAttribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
    FloatAttribute(2, 4, sizeof(Vertex), offsetof(Vertex, color));
    FloatAttribute(3, 3, sizeof(Vertex), offsetof(Vertex, smooth));
    FloatAttribute(4, 1, sizeof(Vertex), offsetof(Vertex, bone));
    glBindVertexArray(0);
    gl.indexCount = static_cast<GLsizei>(mesh.Indices.size());
    gl.version = mesh.Version();
}

void GlMeshCache::Free(GlMesh& gl) {
    if (gl.vao) glDeleteVertexArrays(1, &gl.vao);
    if (gl.vbo) glDeleteBuffers(1, &gl.vbo);
    if (gl.ibo) glDeleteBuffers(1, &gl.ibo);
    // Resetting the struct clears the names and the version, so freed buffers are neither deleted
    // twice nor taken for a current upload.
    gl = GlMesh{};
}

}  // namespace engine::gfx
