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

private:
    int FingerIndex(SDL_FingerID id, bool create);

    // Active fingers and the small ids the game sees for them.
    std::vector<std::pair<SDL_FingerID, int>> fingers_;
};

}  // namespace engine::gfx
