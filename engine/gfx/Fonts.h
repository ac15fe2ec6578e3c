#pragma once
// The game's type: DejaVu Sans, regular and bold, baked into the interface's font atlas at a few
// sizes. The atlas is built on the CPU, so texts can be measured without a window.

struct ImFont;

namespace engine::gfx {

enum class FontStyle { Regular, Bold };

class Fonts {
public:
    // Creates the interface context and loads the faces, once. When the font files are missing
    // it logs a warning and falls back to the interface's built-in face; it returns false then.
    static bool Ensure();
    // The baked face that draws best at this pixel size (draw calls scale it to the exact size).
    static ImFont* Get(FontStyle style, float pixels);
    static bool Loaded();
    // Forgets the faces (their atlas went with the interface context); the next use loads them
    // into the current context.
    static void Reset();
    static constexpr float kDefaultPixels = 18.f;
};

}  // namespace engine::gfx
