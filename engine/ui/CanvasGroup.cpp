/*
 * Works out the opacity and input rules that apply to an object by walking from it up through its
 * parents, one shared walk serving three queries.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine::ui {

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.f, 1.f); }

void CanvasGroup::SetVisible(bool visible) {
    SetAlpha(visible ? 1.f : 0.f);
    Interactable = visible;
    BlocksRaycasts = visible;
}

namespace {
// The visitor returns false to stop the walk. A disabled group is skipped whole, so its
// IgnoreParentGroups does not cut the chain either.
template <class F>
void ForEachGroup(const GameObject& g, F&& f) {
    for (const GameObject* o = &g; o; o = o->Parent()) {
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            if (!f(*group)) return;
            if (group->IgnoreParentGroups) return;
        }
    }
}
}  // namespace

// Alphas of 0.5 on the object and 0.5 on its parent give 0.25; with no group the result is 1.
float GroupAlpha(const GameObject& g) {
    float a = 1.f;
    ForEachGroup(g, [&](const CanvasGroup& c) {
        a *= c.Alpha();
        return true;
    });
    return a;
}

bool GroupsAllowInteraction(const GameObject& g) {
    bool ok = true;
    ForEachGroup(g, [&](const CanvasGroup& c) {
        ok = c.Interactable;
        return ok;
    });
    return ok;
}

bool GroupsBlockRaycasts(const GameObject& g) {
    bool ok = true;
    ForEachGroup(g, [&](const CanvasGroup& c) {
        ok = c.BlocksRaycasts;
        return ok;
    });
    return ok;
}

}  // namespace engine::ui
