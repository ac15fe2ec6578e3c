#pragma once
// Places the active children of an object in a column, a row or a grid, from the top left, with
// padding and spacing, and can fit the object's own size to them (a scroll view's content).
// Layouts are applied before every pointer pass and drawing pass (Canvas::ForceUpdateCanvases).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class LayoutKind { Vertical, Horizontal, Grid };

struct Padding {
    float Left = 0.f, Right = 0.f, Top = 0.f, Bottom = 0.f;
};

class LayoutGroup : public Component {
public:
    LayoutKind Kind = LayoutKind::Vertical;
    Padding Pad;
    float Spacing = 0.f;
    Vector2 GridSpacing{0.f, 0.f};
    Vector2 CellSize{100.f, 100.f};   // grid cells
    bool ControlChildWidth = false;   // columns: children take the full inner width
    bool ControlChildHeight = false;  // rows: children take the full inner height
    bool CenterChildren = false;      // rows and columns centred across the stacking axis
    bool FitContent = false;          // this object's size follows its children

    void Apply();
};

}  // namespace engine::ui
