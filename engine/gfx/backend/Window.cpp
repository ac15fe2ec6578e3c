/*
 * Open brings up the video subsystem, the window and the context in that order, and a failure
 * after the first step goes through Close, which tears down whatever exists in reverse. Pump then
 * feeds the waiting events to both listeners, using the window's current size to convert
 * coordinates.
 */
#include "engine/gfx/backend/Window.h"

#include <epoxy/gl.h>
#include <backends/imgui_impl_sdl.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace engine::gfx {

bool Window::Open(const GraphicsSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Graphics: no video device: ") + SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    // These attributes must be set before the window is created, since window and context creation
    // read them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (settings.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.Width,
                               settings.Height, flags);
    if (!window_) {
        Log::Error(std::string("Graphics: the window could not be opened: ") + SDL_GetError());
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Error(std::string("Graphics: no OpenGL 3.3 context: ") + SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The version is ten times the major number plus the minor, so 3.3 reads as 33. The query
    // needs a current context.
    if (epoxy_gl_version() < 33) {
        Log::Error("Graphics: OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version()));
        Close();
        return false;
    }
    Input::SetScreenSize(Vector2(static_cast<float>(Width()), static_cast<float>(Height())));
    SDL_StartTextInput();
    return true;
}

// Each handle is tested and then cleared, so this works on a half-opened window and when called
// twice. Resetting the interval lets the next context receive its setting even if the value is the
// same as before.
void Window::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    context_ = nullptr;
    window_ = nullptr;
    swapInterval_ = -1;
}

void Window::Pump() {
    // Put-off lifts must end before new events are read, or they would mix with this frame's
    // touches.
    input_.BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) Application::Quit();
        input_.Feed(e, Width(), Height());
    }
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::SetSwapInterval(int interval) {
    if (interval == swapInterval_) return;
    // Remembered before the attempt, so a refused interval is logged once and not retried on each
    // call with the same value.
    swapInterval_ = interval;
    if (SDL_GL_SetSwapInterval(interval) != 0) Log::Info(std::string("Graphics: vertical sync not set: ") + SDL_GetError());
}

int Window::Width() const {
    // Without a window the size stays zero.
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h;
}

}  // namespace engine::gfx
