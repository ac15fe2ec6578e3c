/*
 * Paints every active canvas by walking its objects, parents before children, so children appear
 * on top. Opacity and clipping pass down the walk: canvas groups scale the alpha, masks narrow the
 * painter's clip. It needs an ImGui frame in progress, as it draws into the background list,
 * behind ImGui's windows.
 */
#include "engine/ui/UiDraw.h"

#include <imgui.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Painter.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

void DrawTree(GameObject& g, Painter& p, float parentAlpha) {
    if (!g.ActiveInHierarchy() || g.IsDestroyQueued()) return;
    float alpha = parentAlpha;
    for (CanvasGroup* group : g.GetComponents<CanvasGroup>()) {
        if (!group->Enabled()) continue;
        // A group at 0.5 under a parent alpha of 0.5 gives 0.25, or 0.5 if it ignores its parents.
        alpha = group->IgnoreParentGroups ? group->Alpha() : alpha * group->Alpha();
    }
    if (alpha <= 0.001f) return;
    auto* rt = g.GetComponent<RectTransform>();
    bool masked = rt && g.GetComponent<RectMask>();
    Rect r = rt ? rt->ScreenRect() : Rect{};
    if (masked) p.PushClip(r);
    // Only the object's own drawing is skipped; its children may lie outside its rectangle and are
    // still visited.
    if (rt && r.Overlaps(p.Clip())) {
        for (const auto& c : g.Components()) {
            if (!c->Enabled()) continue;
            if (auto* d = dynamic_cast<Drawable*>(c.get())) d->DrawUi(p, r, alpha);
        }
    }
    for (GameObject* child : g.Children()) DrawTree(*child, p, alpha);
    if (masked) p.PopClip();
}

}  // namespace

void DrawAllCanvases() {
    // Comes before the walk, which reads the rectangles.
    Canvas::ForceUpdateCanvases();
    Painter painter(ImGui::GetBackgroundDrawList(), Input::ScreenSize().y);
    for (Canvas* c : Canvas::ActiveRoots()) DrawTree(c->gameObject(), painter, 1.f);
    ImmediateGui::RunPasses();
}

}  // namespace engine::ui
