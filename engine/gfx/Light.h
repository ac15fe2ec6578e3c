#pragma once
// The sun of a scene (a directional light along its object's forward axis) and the light that
// fills the shadows: a sky-to-ground ambient and a rim that lifts bodies off the floor.

#include "engine/core/Component.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Registry.h"

namespace engine::gfx {

class DirectionalLight : public Registered<DirectionalLight, Component> {
public:
    Color LightColor = Color::Hex(0xFFF1DC);
    float Intensity = 1.05f;
    bool Shadows = true;
    // 0 leaves shadowed ground fully lit, 1 keeps only the ambient there.
    float ShadowStrength = 0.65f;

    // The first live light, or null.
    static DirectionalLight* Main();
};

struct Environment {
    Color AmbientSky = Color::Hex(0xB8D2E6);
    Color AmbientGround = Color::Hex(0x8A7460);
    float AmbientIntensity = 0.42f;
    Color RimColor = Color::Hex(0xFFFFFF);
    float RimIntensity = 0.28f;
    // Half the side of the square around the view's focus that casts shadows, in metres.
    float ShadowDistance = 18.f;
    // Distance from the camera where the scene starts to melt into the horizon colour, and
    // where it is gone.
    float FogStart = 45.f;
    float FogEnd = 140.f;

    static Environment& Current();
};

}  // namespace engine::gfx
