/*
 * Enters the component's mesh in the registry while it is enabled, and swaps the entry when the
 * mesh changes in that time.
 */
#include "engine/nav/NavMeshInstance.h"

#include "engine/nav/Crowd.h"

namespace engine {

void NavMeshInstance::SetMesh(std::shared_ptr<NavMesh> mesh) {
    if (live_) nav_detail::Registry::Get().RemoveMesh(mesh_);
    mesh_ = std::move(mesh);
    if (live_) nav_detail::Registry::Get().AddMesh(mesh_);
}

void NavMeshInstance::OnEnable() {
    live_ = true;
    nav_detail::Registry::Get().AddMesh(mesh_);
}

void NavMeshInstance::OnDisable() {
    live_ = false;
    nav_detail::Registry::Get().RemoveMesh(mesh_);
}

}  // namespace engine
