#pragma once
// The SDL window with its OpenGL 3.3 core context, and the pump that hands its events to the
// interface layer and to the game's input.

#include <SDL.h>

#include "engine/gfx/Graphics.h"
#include "engine/gfx/backend/SdlInput.h"

namespace engine::gfx {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() { Close(); }

    bool Open(const GraphicsSettings& settings);
    void Close();
    // Polls every waiting event; a request to close the window asks the application to quit.
    void Pump();
    void Swap();
    void SetSwapInterval(int interval);

    SDL_Window* Handle() const { return window_; }
    SDL_GLContext Context() const { return context_; }
    int Width() const;
    int Height() const;

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SdlInput input_;
    int swapInterval_ = -1;
    bool videoStarted_ = false;
};

}  // namespace engine::gfx
