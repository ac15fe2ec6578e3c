/*
 * Holds the current input in one shared state that the window layer writes and the game reads. A
 * change of a key or mouse button updates its held flag and also raises a down or up flag, which
 * lasts until EndFrame. Each frame therefore has to feed the events first, let the game read them,
 * and call EndFrame last.
 */
#include "engine/core/Input.h"

#include <array>

namespace engine {
namespace {

constexpr int kMouseButtons = 5;

// The down and up flags are separate from held, so a key pressed and released within one frame
// ends with held false but both down and up true.
struct InputState {
    std::array<bool, static_cast<int>(Key::Count)> held{}, down{}, up{};
    std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 mouse{0.f, 0.f};
    Vector2 scroll{0.f, 0.f};
    std::vector<Touch> touches;
    std::string text;
    Vector2 screen{1280.f, 720.f};
};

InputState& St() {
    static InputState s;
    return s;
}

int K(Key k) { return static_cast<int>(k); }
bool ValidMouse(int b) { return b >= 0 && b < kMouseButtons; }

}  // namespace

// The key indexes the array directly, so it must be below Key::Count. Key::None reads slot 0,
// which SetKey never sets.
bool Input::GetKey(Key k) { return St().held[K(k)]; }
bool Input::GetKeyDown(Key k) { return St().down[K(k)]; }
bool Input::GetKeyUp(Key k) { return St().up[K(k)]; }

bool Input::GetButton(std::string_view name) {
    if (name == "Cancel") return GetKey(Key::Escape);
    if (name == "Submit") return GetKey(Key::Enter);
    if (name == "Fire1") return GetMouseButton(0);
    return false;
}
bool Input::GetButtonDown(std::string_view name) {
    if (name == "Cancel") return GetKeyDown(Key::Escape);
    if (name == "Submit") return GetKeyDown(Key::Enter);
    if (name == "Fire1") return GetMouseButtonDown(0);
    return false;
}
bool Input::GetButtonUp(std::string_view name) {
    if (name == "Cancel") return GetKeyUp(Key::Escape);
    if (name == "Submit") return GetKeyUp(Key::Enter);
    if (name == "Fire1") return GetMouseButtonUp(0);
    return false;
}

bool Input::GetMouseButton(int b) { return ValidMouse(b) && St().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidMouse(b) && St().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidMouse(b) && St().mouseUp[b]; }
Vector2 Input::MousePosition() { return St().mouse; }
Vector2 Input::MouseScrollDelta() { return St().scroll; }
int Input::TouchCount() { return static_cast<int>(St().touches.size()); }
Touch Input::GetTouch(int index) {
    // A bad index gives a default Touch whose phase is Began, so callers should check TouchCount
    // rather than the phase.
    if (index < 0 || index >= TouchCount()) return {};
    return St().touches[index];
}
bool Input::TouchSupported() { return false; }
const std::string& Input::InputString() { return St().text; }
Vector2 Input::ScreenSize() { return St().screen; }

void Input::EndFrame() {
    auto& s = St();
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.scroll = {0.f, 0.f};
    s.text.clear();
    std::vector<Touch> kept;
    for (auto t : s.touches) {
        // A finished touch stays readable for the frame that reported it and is dropped here.
        if (t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled) continue;
        if (t.Phase == TouchPhase::Began || t.Phase == TouchPhase::Moved) t.Phase = TouchPhase::Stationary;
        kept.push_back(t);
    }
    s.touches = std::move(kept);
}

void Input::SetKey(Key k, bool down) {
    auto& s = St();
    int i = K(k);
    // Repeated reports of the same state, such as a held key's auto-repeat, stop here and do not
    // raise down again.
    if (i <= 0 || i >= K(Key::Count) || s.held[i] == down) return;
    s.held[i] = down;
    (down ? s.down : s.up)[i] = true;
}

void Input::SetMouseButton(int b, bool down) {
    auto& s = St();
    if (!ValidMouse(b) || s.mouseHeld[b] == down) return;
    s.mouseHeld[b] = down;
    (down ? s.mouseDown : s.mouseUp)[b] = true;
}

void Input::SetMousePosition(Vector2 screen) { St().mouse = screen; }
void Input::AddScroll(Vector2 delta) { St().scroll += delta; }
// Replaces the whole list, so a lifted finger has to be passed once as Ended for the game to see
// it end.
void Input::SetTouches(std::vector<Touch> touches) { St().touches = std::move(touches); }
void Input::AddText(std::string_view utf8) { St().text.append(utf8); }
void Input::SetScreenSize(Vector2 size) { St().screen = size; }
// Also puts the screen size back to 1280 by 720.
void Input::Reset() { St() = InputState{}; }

}  // namespace engine
