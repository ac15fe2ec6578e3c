/*
 * Remembers the request in a process-wide flag and, if SDL video is already initialised, disables
 * the screen saver.
 */
#include "engine/os/Screen.h"

#include <SDL.h>

namespace engine::os {
namespace {
bool& Flag() {
    static bool f = false;
    return f;
}
}  // namespace

void SetScreenNeverSleeps() {
    Flag() = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_DisableScreenSaver();
}

bool ScreenNeverSleeps() { return Flag(); }

}  // namespace engine::os
