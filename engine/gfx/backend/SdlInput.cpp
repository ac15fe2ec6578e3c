/*
 * Each event becomes a call on the shared Input state. Keys, buttons, wheel and text pass straight
 * through, while touches are read back from Input, edited as a list and written again whole.
 * BeginFrame has to run before the frame's Feed calls, because it finishes the taps whose end Feed
 * put off in liftedEarly_. fingers_ links the two: it holds a finger's small id from touch-down
 * until its end is reported.
 */
#include "engine/gfx/backend/SdlInput.h"

#include <algorithm>

#include "engine/core/Input.h"

namespace engine::gfx {
namespace {

// The three range tests add an offset to the first key, so Key must keep its letters, digits and
// function keys consecutive: SDLK_c lies 2 past SDLK_a and gives Key::A + 2. An unmapped key gives
// None, which Feed drops.
Key FromKeycode(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;  // a phone's back key
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_RCTRL: return Key::RightControl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        default: return Key::None;
    }
}

// The game numbers the buttons 0 primary, 1 secondary, 2 middle, 3 and 4 the side buttons.
int FromMouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

// Event y grows downwards, so it is mirrored: in a window 600 high, y 150 becomes 450.
Vector2 Pointer(int x, int y, int height) {
    return Vector2(static_cast<float>(x), static_cast<float>(height - y));
}

}  // namespace

int SdlInput::FingerIndex(SDL_FingerID id, bool create) {
    for (const auto& [finger, index] : fingers_)
        if (finger == id) return index;
    if (!create) return -1;
    // A touch that ends this frame keeps its id until the frame is over.
    auto taken = [&](int index) {
        if (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == index; })) return true;
        for (int i = 0; i < Input::TouchCount(); ++i)
            if (Input::GetTouch(i).FingerId == index) return true;
        return false;
    };
    // The lowest free number wins: with 0 and 2 taken, a new finger gets 1.
    int index = 0;
    while (taken(index)) ++index;
    fingers_.emplace_back(id, index);
    return index;
}

void SdlInput::ForgetFinger(SDL_FingerID id) {
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == id; }),
                   fingers_.end());
}

void SdlInput::BeginFrame() {
    if (liftedEarly_.empty()) return;
    std::vector<Touch> touches;
    for (int i = 0; i < Input::TouchCount(); ++i) touches.push_back(Input::GetTouch(i));
    for (SDL_FingerID id : liftedEarly_) {
        // The lookup must come before ForgetFinger, which removes the entry it reads.
        int index = FingerIndex(id, false);
        for (Touch& t : touches)
            if (t.FingerId == index) t.Phase = TouchPhase::Ended;
        ForgetFinger(id);
    }
    liftedEarly_.clear();
    Input::SetTouches(std::move(touches));
}

void SdlInput::Feed(const SDL_Event& e, int width, int height) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat of a held key is dropped, so Input hears only real presses and releases.
            if (e.key.repeat) break;
            Key k = FromKeycode(e.key.keysym.sym);
            if (k != Key::None) Input::SetKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION: Input::SetMousePosition(Pointer(e.motion.x, e.motion.y, height)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The position is set first, so a click lands in the right place even when no motion
            // event came before it.
            Input::SetMousePosition(Pointer(e.button.x, e.button.y, height));
            int b = FromMouseButton(e.button.button);
            if (b >= 0) Input::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports its values negated, so a y of -1 counts as 1.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            Input::AddScroll(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip);
            break;
        }
        case SDL_TEXTINPUT: Input::AddText(e.text.text); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a touch-down may claim a number; motion or lift of an unknown finger yields -1
            // and is ignored.
            int index = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (index < 0) break;
            // Finger coordinates are fractions of the window with y down: in 800 by 600, (0.25,
            // 0.25) becomes (200, 450).
            Vector2 at(e.tfinger.x * static_cast<float>(width), (1.f - e.tfinger.y) * static_cast<float>(height));
            std::vector<Touch> touches;
            for (int i = 0; i < Input::TouchCount(); ++i) touches.push_back(Input::GetTouch(i));
            auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.FingerId == index; });
            // The insertion may move the vector's storage, so the iterator is taken from its
            // result.
            if (it == touches.end()) it = touches.insert(touches.end(), Touch{index, at, TouchPhase::Began});
            it->Position = at;
            // Ending the touch here would overwrite Began before the game saw it. The phase stays,
            // the finger keeps its number, and its id waits for BeginFrame, queued once at most.
            if (e.type == SDL_FINGERUP && it->Phase == TouchPhase::Began) {
                if (std::find(liftedEarly_.begin(), liftedEarly_.end(), e.tfinger.fingerId) == liftedEarly_.end())
                    liftedEarly_.push_back(e.tfinger.fingerId);
            } else if (e.type == SDL_FINGERUP) {
                it->Phase = TouchPhase::Ended;
                ForgetFinger(e.tfinger.fingerId);
            } else if (e.type == SDL_FINGERMOTION && it->Phase != TouchPhase::Began) {
                // A touch still in Began keeps that phase and takes only the new position, so the
                // press is not hidden by an early move.
                it->Phase = TouchPhase::Moved;
            }
            Input::SetTouches(std::move(touches));
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                Input::SetScreenSize(Vector2(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)));
            break;
        default: break;
    }
}

}  // namespace engine::gfx
