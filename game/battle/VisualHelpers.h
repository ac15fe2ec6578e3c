#pragma once
// Small behaviours of effect and body templates: a shadow kept on the ground, an object that
// drifts and spins, a height forced on an object, trails and weapon copies that follow their
// target and linger when it is gone, sparks that leave their parent and die, objects that die
// with their former parent, and canvases that face the camera.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace engine {
namespace gfx {
class Camera;
}
namespace ui {
class Canvas;
}
}  // namespace engine

class KeepShadowOnGround : public engine::Component {
public:
    engine::Ptr<engine::GameObject> ShadowTransform;
    engine::LayerMask GroundLayer = engine::kAllLayers;
    void LateUpdate() override;
};

class AutoMoveAndRotateRandom : public engine::Component {
public:
    enum class Space : int { World = 0, Self = 1 };
    struct Vector3andSpace {
        engine::Vector3 value{0.f, 0.f, 0.f};
        Space space = Space::Self;
    };
    std::vector<Vector3andSpace> moveUnitsPerSecond;
    Vector3andSpace rotateDegreesPerSecond;
    bool ignoreTimescale = false;
    float m_LastRealTime = 0.f;
    int _random = 0;

    void Start() override;
    void Update() override;
};

class ForceTransformValue : public engine::Component {
public:
    engine::Ptr<engine::GameObject> TransformToForce;
    bool ForceYValue = false;
    float YValue = 0.f;
    void Update() override;
};

// What TrailsFollows and WeaponFollowPlayer share: once the target is gone, the leftover effect
// and the object's end a while later, once.
class FollowThenLinger : public engine::Component {
public:
    engine::Ptr<engine::GameObject> Target;
    float TimeToDestroy = 2.f;
    std::string DestroyEffect;
    bool _isDestroyed = false;

protected:
    // Moves the share of the way to the target; false once the target is gone.
    bool Follow(float share);
};

class TrailsFollows : public FollowThenLinger {
public:
    void Start() override;
    void LateUpdate() override;
};

class WeaponFollowPlayer : public FollowThenLinger {
public:
    float InterpolateTime = 10.f;
    void Awake() override;
    void LateUpdate() override;
};

class UnparentAndDestroy : public engine::Component {
public:
    float TimeToDestroy = 1.f;
    void Awake() override;
    void Start() override;
    void DestroyNow();
};

class UnparetChild : public engine::Component {
public:
    engine::Ptr<engine::GameObject> ExParentTransform;
    void Start() override;
    void FixedUpdate() override;
};

class FaceCamera : public engine::Component {
public:
    engine::Ptr<engine::gfx::Camera> MainCamera;
    engine::Ptr<engine::ui::Canvas> UiCanvas;
    void Start() override { SetCamera(); }
    void LateUpdate() override;
    void SetCamera();
};
