/*
 * Turns a press and release of the primary button over one collider into a message to its object.
 * A frame hook runs Poll, which casts a ray through the pointer on press, remembers the collider
 * hit, and casts again on release to compare. The ray source, reach, hook and pressed collider
 * live in one shared state.
 */
#include "engine/physics/PointerClicks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {
namespace {

struct ClickState {
    PointerClicks::RaySource source;
    float maxDistance = 100.f;
    Runtime::HookId hook = 0;
    Ptr<Collider> pressed;
};

ClickState& S() {
    static ClickState s;
    return s;
}

Collider* HitUnderPointer() {
    auto& s = S();
    if (!s.source) return nullptr;
    std::optional<Ray> ray = s.source(Input::MousePosition());
    if (!ray) return nullptr;
    RaycastHit hit;
    // The default filters apply, so a nearer collider of any layer or group, triggers included,
    // takes the click.
    if (!Physics::Raycast(*ray, hit, s.maxDistance)) return nullptr;
    return hit.Collider;
}

}  // namespace

void PointerClicks::Enable(RaySource source, float maxDistance) {
    auto& s = S();
    s.source = std::move(source);
    s.maxDistance = maxDistance;
    // After the window has fed this frame's input.
    if (!s.hook) s.hook = Runtime::Get().AddHook(FramePhase::FrameStart, [] { Poll(); }, 100);
}

void PointerClicks::Disable() {
    auto& s = S();
    if (s.hook) Runtime::Get().RemoveHook(s.hook);
    s.hook = 0;
    s.source = nullptr;
    s.pressed.reset();
}

void PointerClicks::Poll() {
    auto& s = S();
    // A press over nothing stores null, which also clears an earlier press.
    if (Input::GetMouseButtonDown(0)) s.pressed = Ptr<Collider>(HitUnderPointer());
    if (!Input::GetMouseButtonUp(0)) return;
    Collider* pressed = s.pressed.get();
    s.pressed.reset();
    if (!pressed || HitUnderPointer() != pressed) return;
    pressed->gameObject().SendMessage(kMessage);
}

}  // namespace engine
