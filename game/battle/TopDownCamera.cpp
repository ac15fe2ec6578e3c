/*
 * Moves a rig object that has the camera and two pose markers as children: following and turning
 * act on the rig, while a change of view moves just the child camera. Update applies the turns and
 * LateUpdate slides the rig toward its target. The offset is taken once in Start, so a later
 * change of target keeps it. BuildRig makes the hierarchy for the template and has to wire the
 * pointers before it picks the first view.
 */
#include "game/battle/TopDownCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/physics/PointerClicks.h"
#include "game/battle/CameraShake.h"
#include "game/battle/Player.h"

namespace {
constexpr int kTurnLeftButton = 3;   // the fourth mouse button
constexpr int kTurnRightButton = 4;  // the fifth mouse button
}  // namespace

void TopDownCamera::Start() {
    // Taps on scene objects (a hero's body) are reported through this camera's rays.
    engine::PointerClicks::Enable([](const engine::Vector2& screen) -> std::optional<engine::Ray> {
        // The main camera is looked up for each ray, so the callback holds no camera pointer that
        // could go stale. With no main camera there is no ray.
        const engine::gfx::Camera* camera = engine::gfx::Camera::Main();
        if (!camera) return std::nullopt;
        return camera->ScreenPointToRay(screen);
    });
    // A rig made before its hero is known (the match start makes it before the party spawns)
    // keeps a zero offset: it sits on its target and the camera's pose gives the view.
    if (engine::GameObject* target = Target.get()) _offset = transform().Position() - target->transform().Position();
}

void TopDownCamera::OnDestroy() { engine::PointerClicks::Disable(); }

void TopDownCamera::Update() {
    // The three turns add up within one frame: both buttons held cancel out, and with
    // RotationSpeed 3 a held right button and a _value of 1 give 6 degrees.
    if (engine::Input::GetMouseButton(kTurnRightButton)) transform().RotateAboutUp(RotationSpeed);
    if (engine::Input::GetMouseButton(kTurnLeftButton)) transform().RotateAboutUp(-RotationSpeed);
    if (_value != 0) transform().RotateAboutUp(RotationSpeed * static_cast<float>(_value));
}

void TopDownCamera::LateUpdate() {
    engine::GameObject* target = Target.get();
    if (!target) return;
    const engine::Transform& t = target->transform();
    // The offset is in world axes and does not turn with the hero; the look-ahead does. With the
    // target at (10, 0, 5), a zero offset, forward (0, 0, 1) and SeeForward 1.5, the aim is (10,
    // 0, 6.5).
    const engine::Vector3 aim = t.Position() + _offset + t.Forward() * SeeForward;
    // At Smoothing 5 a frame of 0.02 s covers a tenth of the remaining way. The clamp keeps a
    // frame longer than 0.2 s from overshooting: the rig then lands on the aim.
    const float share = engine::Clamp01(Smoothing * engine::Time::DeltaTime());
    transform().SetPosition(engine::Lerp(transform().Position(), aim, share));
}

void TopDownCamera::ChangeCameraTarget(Player& player) { Target = engine::Ptr<engine::GameObject>(&player.gameObject()); }

void TopDownCamera::ChangeObserverCameraTarget(engine::GameObject& target) {
    Target = engine::Ptr<engine::GameObject>(&target);
}

void TopDownCamera::SetCameraView(bool topDownView) {
    // Stored before the pointers are checked, so AerialView reports the requested view even when
    // there is no camera or pose to apply it to.
    aerial_ = topDownView;
    engine::GameObject* camera = CameraTransform.get();
    engine::GameObject* pose = (topDownView ? ArealPosition : NormalPosition).get();
    if (!camera || !pose) return;
    camera->transform().SetPositionAndRotation(pose->transform().Position(), pose->transform().Rotation());
}

void TopDownCamera::SetLoserFilter() {
    engine::Log::Info("Set texture");
    engine::GameObject* camera = CameraTransform.get();
    if (!camera) return;
    auto* grading = camera->GetComponent<engine::gfx::ColorGrading>();
    // A rig from BuildRig already carries a disabled grading; one is added for a camera that has
    // none.
    if (!grading) grading = &camera->AddComponent<engine::gfx::ColorGrading>();
    grading->SetLookup(LoseFilter);
    grading->SetEnabled(true);
}

namespace {

engine::GameObject& Pose(engine::GameObject& rig, const char* name, const engine::Vector3& local) {
    engine::GameObject& pose = engine::Runtime::Get().CreateObject(name, &rig);
    pose.transform().SetLocalPosition(local);
    // The local position has to be set first, because the tilt is worked out from where the pose
    // stands.
    pose.transform().LookAt(rig.transform().Position());
    return pose;
}

void BuildRig(engine::GameObject& rig) {
    auto& top = rig.AddComponent<TopDownCamera>();
    top.SeeForward = 1.5f;
    engine::GameObject& areal = Pose(rig, "ArealPosition", {0.f, 22.f, -8.f});
    engine::GameObject& normal = Pose(rig, "NormalPosition", {0.f, 14.f, -14.f});
    engine::GameObject& eye = engine::Runtime::Get().CreateObject("Camera", &rig);
    eye.SetTag("MainCamera");
    auto& camera = eye.AddComponent<engine::gfx::Camera>();
    camera.FieldOfView = 45.f;
    camera.FarClip = 300.f;
    eye.AddComponent<CameraShake>();
    eye.AddComponent<engine::gfx::ColorGrading>().SetEnabled(false);
    top.CameraTransform = engine::Ptr<engine::GameObject>(&eye);
    top.ArealPosition = engine::Ptr<engine::GameObject>(&areal);
    top.NormalPosition = engine::Ptr<engine::GameObject>(&normal);
    // Comes after the pointers are set: without the camera or the normal pose the call would
    // return and leave the camera unplaced.
    top.SetCameraView(false);
}

}  // namespace

void TopDownCamera::RegisterTemplate() { engine::Templates::Register(kMatchCameraTemplate, BuildRig); }
