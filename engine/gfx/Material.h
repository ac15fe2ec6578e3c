#pragma once
// How a surface is shaded: a base colour lit by the scene's light, an optional glow, and the
// dark outline drawn around the body (pushed out along the normals, `OutlineWidth` in pixels
// of a 720-line screen; 0 draws none).

#include <memory>

#include "engine/gfx/Color.h"

namespace engine::gfx {

struct Material {
    Color BaseColor = palette::White;
    // Added after lighting, so the surface shows even in shadow (magic crystals, lava).
    Color Emission = palette::Black;
    // 0 matte .. 1 polished: the size and strength of the highlight.
    float Glossiness = 0.25f;
    Color OutlineColor = palette::Outline;
    float OutlineWidth = 1.5f;
    // Lit surfaces take shadows; unlit ones show BaseColor as it is (marks on the ground).
    bool Lit = true;
    bool CastShadows = true;
    // Blended by BaseColor.a when true (ghosts, rings); opaque otherwise.
    bool Transparent = false;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(const Color& base, float outlineWidth = 1.5f) {
    auto m = std::make_shared<Material>();
    m->BaseColor = base;
    m->OutlineWidth = outlineWidth;
    return m;
}

}  // namespace engine::gfx
