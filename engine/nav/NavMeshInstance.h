#pragma once
// Puts a navigation mesh into the scene: agents and sampling see the mesh while this component
// is enabled on an active object. Several instances may share one mesh.

#include <memory>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshInstance : public Component {
public:
    const std::shared_ptr<NavMesh>& Mesh() const { return mesh_; }
    // Takes effect at once when the component is live.
    void SetMesh(std::shared_ptr<NavMesh> mesh);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<NavMesh> mesh_;
    bool live_ = false;
};

}  // namespace engine
