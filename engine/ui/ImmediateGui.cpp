/*
 * Keeps a list of drawing passes, runs them by depth, and wraps Dear ImGui calls as the controls
 * used inside them. Passes, open rows and open scroll views share one state object. Controls go
 * through BeforeItem, which asks the innermost open row whether to stay on the line, so Begin and
 * End calls must pair up within a pass.
 */
#include "engine/ui/ImmediateGui.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {
namespace {

struct Pass {
    ImmediateGui::Id id;
    int depth;
    std::function<void()> fn;
};

struct GuiState {
    std::vector<Pass> passes;
    ImmediateGui::Id next = 1;
    // Row layout: one entry per open BeginHorizontal, true once the row has an item.
    std::vector<bool> rows;
    std::vector<Vector2*> scrolls;
};

GuiState& G() {
    static GuiState g;
    return g;
}

// The first item of a row starts at the cursor; later ones join the line of the one before.
// Outside a row, items stack downwards.
void BeforeItem() {
    auto& rows = G().rows;
    if (rows.empty()) return;
    if (rows.back()) ImGui::SameLine();
    rows.back() = true;
}

}  // namespace

ImmediateGui::Id ImmediateGui::Add(int depth, std::function<void()> pass) {
    Id id = G().next++;
    G().passes.push_back({id, depth, std::move(pass)});
    return id;
}

void ImmediateGui::Remove(Id id) {
    // Only empties the function, since a pass may call this while RunPasses is looping; the next
    // run erases the entry.
    for (auto& p : G().passes)
        if (p.id == id) p.fn = nullptr;
}

std::size_t ImmediateGui::PassCount() {
    std::size_t n = 0;
    for (const auto& p : G().passes) n += p.fn ? 1 : 0;
    return n;
}

void ImmediateGui::RunPasses() {
    auto& passes = G().passes;
    std::erase_if(passes, [](const Pass& p) { return !p.fn; });
    // Loops over a copy, so a pass may add others, which first run next time. Equal depths keep
    // the order of adding; depths 0, 10, -1000 run as 10, 0, -1000.
    std::vector<Pass> order = passes;
    std::stable_sort(order.begin(), order.end(), [](const Pass& a, const Pass& b) { return a.depth > b.depth; });
    for (auto& p : order) {
        // Asks the real list again, because an earlier pass in this run may have removed this one.
        bool live = std::any_of(passes.begin(), passes.end(), [&](const Pass& q) { return q.id == p.id && q.fn; });
        if (!live) continue;
        // A row left open by one pass must not shift the controls of the next.
        G().rows.clear();
        p.fn();
    }
}

namespace gui {

void DrawRect(const GuiRect& r, Color c) {
    ImGui::GetForegroundDrawList()->AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, c.ToAbgr8());
}

void BeginArea(const std::string& id, const GuiRect& r, bool panel) {
    ImGui::SetNextWindowPos({r.x, r.y});
    ImGui::SetNextWindowSize({r.width, r.height});
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (!panel) flags |= ImGuiWindowFlags_NoBackground;
    ImGui::Begin(id.c_str(), nullptr, flags);
}

void EndArea() { ImGui::End(); }

bool BeginWindow(const std::string& title, const GuiRect& r, bool* open) {
    ImGui::SetNextWindowPos({r.x, r.y}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({r.width, r.height}, ImGuiCond_FirstUseEver);
    return ImGui::Begin(title.c_str(), open, ImGuiWindowFlags_NoSavedSettings);
}

void EndWindow() { ImGui::End(); }

void BeginHorizontal() {
    // Counts the group as one item of the outer row before the new row opens, so nested rows sit
    // beside their neighbours.
    BeforeItem();
    G().rows.push_back(false);
    ImGui::BeginGroup();
}

void EndHorizontal() {
    ImGui::EndGroup();
    if (!G().rows.empty()) G().rows.pop_back();
}

void Space(float pixels) {
    auto& rows = G().rows;
    if (!rows.empty() && rows.back()) {
        // The gap replaces the usual spacing, and the empty item gives the next control something
        // to follow.
        ImGui::SameLine(0.f, pixels);
        ImGui::Dummy({0.f, 0.f});
        return;
    }
    if (!rows.empty()) {
        ImGui::Dummy({pixels, 0.f});
        rows.back() = true;
        return;
    }
    ImGui::Dummy({0.f, pixels});
}

bool Button(const std::string& label, float width, float height) {
    BeforeItem();
    return ImGui::Button(label.c_str(), {width, height});
}

void Label(const std::string& text) {
    BeforeItem();
    ImGui::TextUnformatted(text.c_str());
}

void LabelCentered(const std::string& text, float width) {
    BeforeItem();
    float w = ImGui::CalcTextSize(text.c_str()).x;
    ImVec2 start = ImGui::GetCursorPos();
    // Reserves the full width, then draws the text over it. In a width of 200, text 80 wide starts
    // 60 in; text wider than the space starts at the left edge.
    ImGui::Dummy({width, ImGui::GetTextLineHeight()});
    ImVec2 end = ImGui::GetCursorPos();
    ImGui::SetCursorPos({start.x + std::max(0.f, (width - w) * 0.5f), start.y});
    ImGui::TextUnformatted(text.c_str());
    ImGui::SetCursorPos(end);
}

bool TextField(const std::string& id, std::string& value, float width) {
    BeforeItem();
    ImGui::SetNextItemWidth(width);
    return ImGui::InputText(("##" + id).c_str(), &value);
}

bool Toggle(const std::string& label, bool& value) {
    BeforeItem();
    return ImGui::Checkbox(label.c_str(), &value);
}

bool Slider(const std::string& label, float& value, float min, float max, float width) {
    BeforeItem();
    if (width > 0.f) ImGui::SetNextItemWidth(width);
    return ImGui::SliderFloat(label.c_str(), &value, min, max);
}

void BeginScrollView(const std::string& id, Vector2& scroll, Vector2 size) {
    BeforeItem();
    ImGui::BeginChild(id.c_str(), {size.x, size.y}, true);
    // The caller's position wins only when the caller moved it.
    if (std::abs(ImGui::GetScrollX() - scroll.x) > 0.5f) ImGui::SetScrollX(scroll.x);
    if (std::abs(ImGui::GetScrollY() - scroll.y) > 0.5f) ImGui::SetScrollY(scroll.y);
    // Keeps the address, so the caller's vector must live until EndScrollView writes to it.
    G().scrolls.push_back(&scroll);
}

void EndScrollView() {
    if (!G().scrolls.empty()) {
        Vector2* s = G().scrolls.back();
        G().scrolls.pop_back();
        *s = {ImGui::GetScrollX(), ImGui::GetScrollY()};
    }
    ImGui::EndChild();
}

void PushId(int id) { ImGui::PushID(id); }
void PopId() { ImGui::PopID(); }

}  // namespace gui
}  // namespace engine::ui
