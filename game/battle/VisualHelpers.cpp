/*
 * Independent behaviours that move, turn, detach or destroy their own object or one they point to.
 * Several treat a pointer that has become null as a signal: the followers start their lingering
 * end, UnparetChild destroys itself and FaceCamera looks for a camera again. Where a former parent
 * is still needed, it is recorded before the object detaches, since the link is lost afterwards.
 */
#include "game/battle/VisualHelpers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"

void KeepShadowOnGround::LateUpdate() {
    engine::GameObject* shadow = ShadowTransform.get();
    if (!shadow) return;
    engine::RaycastHit hit;
    const engine::Ray down{transform().Position(), engine::Vector3(0.f, -1.f, 0.f)};
    // Looks at most 10 units down. With no hit on GroundLayer the shadow stays where it was.
    if (!engine::Physics::Raycast(down, hit, 10.f, GroundLayer)) return;
    // Closes 80 percent of the gap per frame: 1 unit becomes 0.2, then 0.04.
    shadow->transform().SetPosition(engine::Lerp(shadow->transform().Position(), hit.Point, 0.8f));
    shadow->transform().LookAt(transform().Position());
}

void AutoMoveAndRotateRandom::Start() {
    if (moveUnitsPerSecond.empty()) {
        engine::Log::Warning("AutoMoveAndRotateRandom: no movement to choose from; " + gameObject().Name() +
                             " only turns");
        // Fails the range check in Update, so no movement entry is read.
        _random = -1;
    } else {
        _random = engine::Random::Range(0, static_cast<int>(moveUnitsPerSecond.size()));
    }
    // Without this start value the first step under ignoreTimescale would count all the time since
    // startup.
    m_LastRealTime = engine::Time::RealtimeSinceStartup();
}

void AutoMoveAndRotateRandom::Update() {
    float dt = engine::Time::DeltaTime();
    if (ignoreTimescale) {
        const float now = engine::Time::RealtimeSinceStartup();
        dt = now - m_LastRealTime;
        m_LastRealTime = now;
    }
    const auto space = [](Space s) { return s == Space::World ? engine::Space::World : engine::Space::Self; };
    if (_random >= 0 && _random < static_cast<int>(moveUnitsPerSecond.size())) {
        const Vector3andSpace& move = moveUnitsPerSecond[static_cast<std::size_t>(_random)];
        transform().Translate(move.value * dt, space(move.space));
    }
    const engine::Vector3 turn = rotateDegreesPerSecond.value * dt;
    const engine::Space turnSpace = space(rotateDegreesPerSecond.space);
    // The axes are turned one after another, z, then x, then y. Rotations do not commute, so
    // another order would give another pose.
    if (turn.z != 0.f) transform().Rotate({0.f, 0.f, 1.f}, turn.z, turnSpace);
    if (turn.x != 0.f) transform().Rotate({1.f, 0.f, 0.f}, turn.x, turnSpace);
    if (turn.y != 0.f) transform().Rotate({0.f, 1.f, 0.f}, turn.y, turnSpace);
}

void ForceTransformValue::Update() {
    engine::GameObject* target = TransformToForce.get();
    if (!ForceYValue || !target) return;
    const engine::Vector3 at = target->transform().Position();
    if (std::abs(at.y - YValue) > 0.01f) target->transform().SetPosition({at.x, YValue, 0.f});
}

bool FollowThenLinger::Follow(float share) {
    if (engine::GameObject* target = Target.get()) {
        transform().SetPosition(engine::Lerp(transform().Position(), target->transform().Position(), share));
        return true;
    }
    // A null target counts as gone even if it was never set. The object lives on for TimeToDestroy
    // and Follow keeps being called, so without this flag each call would spawn another effect.
    if (_isDestroyed) return false;
    _isDestroyed = true;
    if (!DestroyEffect.empty())
        engine::Templates::Instantiate(DestroyEffect, transform().Position(), transform().Rotation());
    engine::Runtime::Get().Destroy(&gameObject(), TimeToDestroy);
    return false;
}

void TrailsFollows::Start() { gameObject().SetParent(nullptr, true); }

void TrailsFollows::LateUpdate() { Follow(0.5f); }

void WeaponFollowPlayer::Awake() {
    // The parent becomes the target and has to be read before detaching. An object without a
    // parent keeps the Target it was given.
    if (engine::Transform* parent = transform().Parent()) Target = &parent->gameObject();
    gameObject().SetParent(nullptr, true);
}

// At InterpolateTime 10 a frame of 0.02 s covers a fifth of the way; from 0.1 s upward the copy
// lands on its target.
void WeaponFollowPlayer::LateUpdate() { Follow(engine::Clamp01(InterpolateTime * engine::Time::DeltaTime())); }

void UnparentAndDestroy::Awake() { Invoke("DestroyNow", TimeToDestroy, [this] { DestroyNow(); }); }

void UnparentAndDestroy::Start() { gameObject().SetParent(nullptr, true); }

void UnparentAndDestroy::DestroyNow() { engine::Runtime::Get().Destroy(&gameObject()); }

void UnparetChild::Start() {
    if (engine::Transform* parent = transform().Parent()) ExParentTransform = &parent->gameObject();
    gameObject().SetParent(nullptr, true);
}

void UnparetChild::FixedUpdate() {
    // An object that had no parent and was given no ExParentTransform goes at its first fixed
    // step.
    if (!ExParentTransform) engine::Runtime::Get().Destroy(&gameObject());
}

void FaceCamera::SetCamera() {
    MainCamera = engine::gfx::Camera::Main();
    if (!UiCanvas) UiCanvas = gameObject().GetComponent<engine::ui::Canvas>();
    if (engine::ui::Canvas* canvas = UiCanvas.get()) canvas->WorldCamera = MainCamera;
}

void FaceCamera::LateUpdate() {
    const engine::gfx::Camera* camera = MainCamera.get();
    if (!camera) {
        // The main camera may be missing at Start or vanish later, so the lookup repeats until one
        // is found; turning resumes with the next late update.
        SetCamera();
        return;
    }
    // Copies the camera's rotation instead of looking at its position, which keeps the canvas
    // parallel to the screen wherever it stands.
    transform().SetRotation(camera->transform().Rotation());
}
