#pragma once
// Draws a mesh at its object's transform with a material. Renderers share a material until one
// asks for its own copy (`Material()`), which it can then tint or outline alone; `ResetMaterial`
// goes back to the shared one.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/Registry.h"

namespace engine::gfx {

class MeshRenderer : public Registered<MeshRenderer, Component> {
public:
    // For a mesh with bone indices: the objects whose transforms carry its vertices (index i of
    // the mesh's bones is Bones[i]); the renderer's own transform is then not used.
    std::vector<Ptr<GameObject>> Bones;
    static constexpr int kMaxBones = 24;

    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)), shared_(std::move(material)) {}

    const MeshPtr& GetMesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

    const MaterialPtr& SharedMaterial() const { return shared_; }
    // Replaces the shared material; drops this renderer's own copy.
    void SetSharedMaterial(MaterialPtr material);
    // This renderer's own material, copied from the shared one on first use.
    gfx::Material& Material();
    bool HasOwnMaterial() const { return own_ != nullptr; }
    void ResetMaterial() { own_.reset(); }
    // What is drawn: the own copy when there is one, else the shared material (never null).
    const gfx::Material& ActiveMaterial() const;

private:
    MeshPtr mesh_;
    MaterialPtr shared_;
    std::unique_ptr<gfx::Material> own_;
};

}  // namespace engine::gfx
