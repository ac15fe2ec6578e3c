#pragma once
// Opacity and input rules for an object and everything under it. Alpha multiplies down the
// hierarchy; a group that is not interactable disables the controls under it; a group that does
// not block raycasts lets the pointer through everything under it. A group that ignores its
// parents starts the chain afresh.

#include "engine/core/Component.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha_; }
    // Kept within 0..1.
    void SetAlpha(float alpha);
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;

    // Shown (alpha 1, interactable, blocking) or hidden (alpha 0, neither) in one call.
    void SetVisible(bool visible);

private:
    float alpha_ = 1.f;
};

// Rules of the groups above an object (the object included).
float GroupAlpha(const GameObject& g);
bool GroupsAllowInteraction(const GameObject& g);
bool GroupsBlockRaycasts(const GameObject& g);

}  // namespace engine::ui
