#pragma once
// The pointer's way into the interface. Once a frame (at the frame's start) it reads the mouse and
// the touches from engine::Input, finds the topmost interface object under each pointer (canvases
// by sorting order, objects in drawing order, honouring masks and canvas groups) and sends it the
// pointer events: enter and exit, down, up, click (press and release over the same control), and
// begin-drag, drag and end-drag once a pressed pointer moves. The focused input field then takes
// the frame's typed text and keys.
//
// Tests drive it without a window: ClickByPath("Canvas/Panel/OkButton") clicks the centre of an
// object the way a player's tap would, so a panel lying over it, a group that blocks input or a
// disabled button all show in the result.

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class InputField;

enum class ClickResult {
    Clicked,         // the click reached a usable control (or a click handler)
    NotFound,        // no active object at that path
    Blocked,         // another object lies on top of it, or it takes no pointer
    NotInteractable, // the control under the pointer is not usable
    NoHandler,       // the pointer reached it but nothing there takes clicks
};

const char* ToString(ClickResult r);

class EventSystem {
public:
    // Registers the per-frame pointer pass with the runtime; canvases call it when they wake.
    static void EnsureInstalled();
    // One pointer pass over this frame's input; the runtime hook calls it.
    static void Process();

    // The topmost object that takes the pointer at a screen point; null over the world.
    static GameObject* RaycastTop(Vector2 screen);
    // Every object that takes the pointer there, topmost first.
    static std::vector<GameObject*> RaycastAll(Vector2 screen);
    // True when the mouse pointer, or any current touch, lies over the interface: a tap there is
    // the interface's, not an order in the world.
    static bool IsPointerOverUi();
    static bool IsPointerOverUi(int pointerId);
    static bool IsPointOverUi(Vector2 screen);

    // --- driving the interface from code (tests, tools) ---
    static ClickResult ClickAt(Vector2 screen);
    static ClickResult Click(GameObject& target);
    static ClickResult ClickByPath(std::string_view path);
    // A pressed pointer moved from `from` to `to` in `steps` moves, then released.
    static void DragAt(Vector2 from, Vector2 to, int steps = 4);
    static void ScrollAt(Vector2 screen, Vector2 wheel);

    static InputField* FocusedField();
    // Focuses a field (ending the edit of the one focused before); null focuses none.
    static void SetFocusedField(InputField* field);
    // Drops the focus when `field` has it.
    static void ReleaseFocus(InputField* field);
    // True while an input field takes the keyboard (hot keys should stay quiet).
    static bool IsTyping() { return FocusedField() != nullptr; }

    // Pixels a pressed pointer travels before a drag begins.
    static float DragThreshold();
    static void SetDragThreshold(float pixels);

    // Forgets pointer state (a fresh test world).
    static void Reset();
};

// The object at a slash-separated path whose first name is a root object (active or not).
GameObject* FindByPath(std::string_view path);

}  // namespace engine::ui
