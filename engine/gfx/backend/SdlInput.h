#pragma once
// Turns the window system's events into the game's input state: keys, the five mouse buttons,
// the pointer (y up from the bottom of the window), the wheel, touches and typed text.

#include <SDL.h>

#include <utility>
#include <vector>

namespace engine::gfx {

class SdlInput {
public:
    // `height` is the window's height in the same units as the event coordinates.
    void Feed(const SDL_Event& event, int width, int height);
    // Called before a frame's events: a finger lifted in the frame it touched down ends now, so
    // the game saw its press for one frame and a quick tap is not lost.
    void BeginFrame();

private:
    int FingerIndex(SDL_FingerID id, bool create);
    void ForgetFinger(SDL_FingerID id);

    // Active fingers and the small ids the game sees for them.
    std::vector<std::pair<SDL_FingerID, int>> fingers_;
    std::vector<SDL_FingerID> liftedEarly_;
};

}  // namespace engine::gfx
