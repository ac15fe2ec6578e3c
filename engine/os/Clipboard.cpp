/*
 * Passes text to SDL's clipboard while its video subsystem is up, and otherwise serves the local
 * copy.
 */
#include "engine/os/Clipboard.h"

#include <SDL.h>

namespace engine::os {
namespace {
std::string& Local() {
    static std::string s;
    return s;
}
}  // namespace

void Clipboard::SetText(const std::string& text) {
    // Stored in either case, so GetText can fall back to it.
    Local() = text;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

std::string Clipboard::GetText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        SDL_free(t);
        return out;
    }
    return Local();
}

}  // namespace engine::os
