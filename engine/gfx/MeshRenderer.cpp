/*
 * Picks the material a renderer draws with: its own copy first, then the shared one, then a plain
 * default.
 */
#include "engine/gfx/MeshRenderer.h"

namespace engine::gfx {

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
    shared_ = std::move(material);
    own_.reset();
}

gfx::Material& MeshRenderer::Material() {
    // Later changes to the shared material do not reach this copy.
    if (!own_) own_ = std::make_unique<gfx::Material>(shared_ ? *shared_ : gfx::Material{});
    return *own_;
}

const gfx::Material& MeshRenderer::ActiveMaterial() const {
    static const gfx::Material kDefault{};
    if (own_) return *own_;
    return shared_ ? *shared_ : kDefault;
}

}  // namespace engine::gfx
