#pragma once
// The drawing of each frame, seen from the game: immediate-mode interface passes (the UI
// toolkit's canvases, the debug panel) and facts about what was drawn. Passes may be added in
// any process; they only run when a window draws frames.

#include <cstdint>
#include <functional>

namespace engine::gfx {

class Renderer {
public:
    using PassId = std::uint64_t;

    // `pass` runs once per drawn frame between ImGui::NewFrame and ImGui::Render, after the
    // world's floating texts and bars, in rising `order` (then in order of registration).
    static PassId AddImGuiPass(std::function<void()> pass, int order = 0);
    // Unknown or already removed ids are ignored; a pass may remove itself while it runs.
    static void RemoveImGuiPass(PassId id);
    static std::size_t ImGuiPassCount();
    // Runs the passes; the back end calls it inside its interface frame.
    static void RunImGuiPasses();

    // True while a window and its OpenGL back end draw frames.
    static bool IsActive();
    // Frames drawn since the window opened.
    static std::int64_t FramesDrawn();

    // --- the back end reports ---
    static void SetActive(bool active);
    static void CountFrame();
};

}  // namespace engine::gfx
