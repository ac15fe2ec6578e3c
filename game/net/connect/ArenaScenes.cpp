/*
 * Turns each .json file of the arena folder into a registered scene. Registering only notes the
 * name; the arena itself is loaded and drawn when the scene is built. A failed load is logged and
 * leaves the scene without a drawn arena.
 */
#include "game/net/connect/ArenaScenes.h"

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/nav/Arena.h"

namespace {

engine::Color ColorOf(engine::ArenaPieceKind kind) {
    switch (kind) {
        case engine::ArenaPieceKind::WalkArea: return engine::palette::Sand;
        case engine::ArenaPieceKind::Obstacle: return engine::palette::Stone;
        case engine::ArenaPieceKind::Wall: return engine::palette::StoneDark;
    }
    // Reached only by a kind outside the three cases, which is drawn like an obstacle.
    return engine::palette::Stone;
}

// The arena's pieces as drawn meshes under one object of the scene being built; their surfaces
// are already in world space.
void Draw(const engine::Arena& arena) {
    engine::GameObject& view = engine::Runtime::Get().CreateObject(arena.Name() + " View");
    for (const engine::ArenaPiece& piece : arena.Pieces()) {
        auto mesh = std::make_shared<engine::gfx::Mesh>();
        mesh->Positions = piece.Vertices;
        mesh->Indices = piece.Indices;
        // Normals come last because they are worked out from the positions and indices set above.
        mesh->Normals = mesh->SmoothNormals();
        engine::GameObject& part = engine::Runtime::Get().CreateObject(piece.Name, &view);
        part.AddComponent<engine::gfx::MeshRenderer>(std::move(mesh), engine::gfx::MakeMaterial(ColorOf(piece.Kind)));
    }
}

}  // namespace

void RegisterArenaScenes() {
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty walk instead of
    // an exception, and no arena is registered.
    for (const auto& entry : std::filesystem::directory_iterator(engine::Arena::Directory(), error)) {
        if (entry.path().extension() != ".json") continue;
        const std::string arena = entry.path().stem().string();
        if (engine::SceneManager::IsRegistered(arena)) continue;
        // The name is captured by value because the builder runs after this loop's variable is
        // gone.
        engine::SceneManager::Register(arena, [arena](engine::Scene&) {
            const engine::ArenaLoad load = engine::Arena::Present(arena);
            if (!load) {
                engine::Log::Warning("The arena scene " + arena + " cannot be built: " + load.error);
                return;
            }
            Draw(*load.arena);
        });
    }
}
