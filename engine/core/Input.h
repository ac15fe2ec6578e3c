#pragma once
// The player's input as the game reads it each frame: keys, named buttons, mouse buttons
// (0 primary, 1 secondary, 2 middle, 3 and 4 the side buttons), the pointer, touches and typed
// text. The window layer feeds it from the system's events; headless tests feed it directly.
// "Down" and "Up" hold for the one frame in which the change happened.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key {
    None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Backspace, Tab, Delete, Left, Right, Up, Down, LeftShift, RightShift,
    LeftControl, RightControl, LeftAlt, RightAlt, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int FingerId = 0;
    Vector2 Position{0.f, 0.f};
    TouchPhase Phase = TouchPhase::Began;
};

class Input {
public:
    // --- what the game reads ---
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    // Named buttons: "Cancel" (Escape), "Submit" (Enter), "Fire1" (primary mouse button).
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pointer position in screen pixels, origin at the bottom left, y up.
    static Vector2 MousePosition();
    static Vector2 MouseScrollDelta();
    static int TouchCount();
    static Touch GetTouch(int index);
    static bool TouchSupported();
    // Text typed this frame.
    static const std::string& InputString();
    static Vector2 ScreenSize();

    // --- what the window layer (or a test) writes ---
    static void EndFrame();  // clears this-frame flags; the runtime calls it after every frame
    static void SetKey(Key k, bool down);
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(Vector2 screen);
    static void AddScroll(Vector2 delta);
    static void SetTouches(std::vector<Touch> touches);
    static void AddText(std::string_view utf8);
    static void SetScreenSize(Vector2 size);
    static void Reset();
};

}  // namespace engine
