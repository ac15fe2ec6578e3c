#pragma once
// The client's window and its drawing: `Start` opens the window with an OpenGL 3.3 context and
// the interface layer, and hooks event polling into the start of every frame and drawing into
// its render phase. A process without graphics (batch mode) opens nothing.

#include <string>

namespace engine::gfx {

struct GraphicsSettings {
    std::string Title = "Cindervault";
    int Width = 1280;
    int Height = 720;
    bool Fullscreen = false;
    bool Resizable = true;
};

class Graphics {
public:
    // False in batch mode, and (with an error logged) when no window or context can be made.
    static bool Start(const GraphicsSettings& settings = {});
    static void Shutdown();
    static bool IsStarted();
};

}  // namespace engine::gfx
