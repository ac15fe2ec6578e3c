#pragma once
// Immediate-mode drawing for developer panels and full-screen overlays. A component adds a pass
// with a depth; every drawing pass runs the passes from the deepest to the shallowest, so a pass
// of depth -1000 draws in front of all others. Inside a pass the gui:: calls lay out controls
// from the top left of the screen (the way such panels are written) and answer at once: a
// button returns true in the pass in which it was pressed.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Color.h"

namespace engine::ui {

// A rectangle with its origin at the top left of the screen and y down.
struct GuiRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
};

class ImmediateGui {
public:
    using Id = std::uint64_t;
    static Id Add(int depth, std::function<void()> pass);
    static void Remove(Id id);
    static std::size_t PassCount();
    // Runs every pass, deepest first; the drawing pass calls it.
    static void RunPasses();
};

namespace gui {

// A plain rectangle over everything drawn so far in this frame (a fade's cover).
void DrawRect(const GuiRect& r, Color c);

// A region without decoration (`panel` gives it a dark backdrop); controls flow top to bottom.
void BeginArea(const std::string& id, const GuiRect& r, bool panel = false);
void EndArea();
// A movable, titled window; false while collapsed (EndWindow is still required).
bool BeginWindow(const std::string& title, const GuiRect& r, bool* open = nullptr);
void EndWindow();

// Controls placed in a row until EndHorizontal.
void BeginHorizontal();
void EndHorizontal();
void Space(float pixels);

bool Button(const std::string& label, float width = 0.f, float height = 0.f);
void Label(const std::string& text);
void LabelCentered(const std::string& text, float width);
// True in the pass in which the text changed.
bool TextField(const std::string& id, std::string& value, float width);
bool Toggle(const std::string& label, bool& value);
bool Slider(const std::string& label, float& value, float min, float max, float width = 0.f);

// A scrolled region of the given size (0 takes what is left); `scroll` keeps its position.
void BeginScrollView(const std::string& id, Vector2& scroll, Vector2 size = {0.f, 0.f});
void EndScrollView();

void PushId(int id);
void PopId();

}  // namespace gui
}  // namespace engine::ui
