/*
 * Computes positions for an object's active children and writes them into their RectTransforms,
 * overwriting anchors, size and position. Grids derive a column count from the inner width;
 * columns and rows advance a cursor child by child. Both paths can then resize the object to the
 * space used.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Places a child so that its rectangle's top-left corner is at (x, -y) from the parent's top left.
void PlaceTopLeft(RectTransform& rt, float x, float y, Vector2 size) {
    // Equal anchors make the anchored span zero, so SizeDelta is the whole size.
    rt.AnchorMin = rt.AnchorMax = {0.f, 1.f};
    rt.SizeDelta = size;
    // The anchored position locates the pivot, not the corner: a 100 by 40 child with a centred
    // pivot at x 10, y 20 gets (60, -40).
    rt.AnchoredPosition = {x + size.x * rt.Pivot.x, -y - size.y * (1.f - rt.Pivot.y)};
}

}  // namespace

void LayoutGroup::Apply() {
    RectTransform& self = RectOf(gameObject());
    std::vector<RectTransform*> items;
    for (GameObject* c : gameObject().Children()) {
        if (!c->ActiveSelf() || c->IsDestroyQueued()) continue;
        if (auto* rt = c->GetComponent<RectTransform>()) items.push_back(rt);
    }
    Vector2 own = self.Size();
    float innerW = own.x - Pad.Left - Pad.Right;
    float innerH = own.y - Pad.Top - Pad.Bottom;
    float used = 0.f;

    if (Kind == LayoutKind::Grid) {
        // A row of n cells has n - 1 gaps, so one gap is added to the width first: width 320,
        // cells of 100 and gaps of 10 give 330 / 110 = 3 columns.
        int columns = std::max(1, static_cast<int>(std::floor((innerW + GridSpacing.x) / (CellSize.x + GridSpacing.x))));
        if (FitContent) columns = std::max(1, columns);
        int n = static_cast<int>(items.size());
        for (int i = 0; i < n; ++i) {
            int col = i % columns, row = i / columns;
            PlaceTopLeft(*items[i], Pad.Left + col * (CellSize.x + GridSpacing.x), Pad.Top + row * (CellSize.y + GridSpacing.y),
                         CellSize);
        }
        int rows = (n + columns - 1) / columns;
        used = rows > 0 ? rows * CellSize.y + (rows - 1) * GridSpacing.y : 0.f;
        // Adds the difference instead of assigning the height, because Size() also includes the
        // span between the anchors.
        if (FitContent) self.SizeDelta.y += (Pad.Top + used + Pad.Bottom) - own.y;
        return;
    }

    bool column = Kind == LayoutKind::Vertical;
    float cursor = column ? Pad.Top : Pad.Left;
    for (RectTransform* rt : items) {
        Vector2 size = rt->Size();
        if (column && ControlChildWidth) size.x = innerW;
        if (!column && ControlChildHeight) size.y = innerH;
        float across = column ? Pad.Left : Pad.Top;
        if (CenterChildren) across += column ? (innerW - size.x) * 0.5f : (innerH - size.y) * 0.5f;
        if (column) PlaceTopLeft(*rt, across, cursor, size);
        else PlaceTopLeft(*rt, cursor, across, size);
        cursor += (column ? size.y : size.x) + Spacing;
    }
    // Takes off the gap after the last child: three children of 50, spacing 10 and top padding 5
    // leave the cursor at 185, so 170 is used.
    used = items.empty() ? 0.f : cursor - Spacing - (column ? Pad.Top : Pad.Left);
    if (FitContent) {
        if (column) self.SizeDelta.y += (Pad.Top + used + Pad.Bottom) - own.y;
        else self.SizeDelta.x += (Pad.Left + used + Pad.Right) - own.x;
    }
}

}  // namespace engine::ui
