#pragma once
// How a flying shot (an arrow, a bolt, a thrown flask, a skill's projectile) looks where a client
// sees it: a glowing core, a trail that follows it and bursts into sparks where the shot ends,
// and a shadow kept on the ground under it. Nothing of it is built on a match server.

#include "engine/core/Component.h"
#include "engine/gfx/Color.h"

namespace engine {
class GameObject;
}

class ShotLook : public engine::Component {
public:
    engine::Color Color = engine::palette::Amber;
    // Radius of the glowing core.
    float Size = 0.2f;

    void Start() override;
};

// The sparks a trail leaves where its shot ended: they leave their parent and die.
inline constexpr const char* kShotSparksTemplate = "effects/shot-sparks";

// Puts the look on a shot template's moving object.
void AddShotLook(engine::GameObject& shot, const engine::Color& color, float size);
void RegisterShotLookTemplates();
