/*
 * Keeps an on/off state and switches off the rest of its group when it turns on. Clicks and code
 * both end in Set; the group holds weak references that SetGroup adds and removes.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine::ui {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* group = group_.get();
    bool changed = isOn_ != on;
    isOn_ = on;
    if (Checkmark) Checkmark->SetActive(on);
    if (on && group) {
        // Passing false skips this branch in the others, so the calls do not recurse. Their events
        // come before this toggle's own.
        for (Toggle* other : group->Toggles())
            if (other != this && other->isOn_) other->Set(false, notify);
    }
    if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
    // Leaving first keeps a toggle that rejoins its group from being listed twice; dead entries go
    // too.
    if (ToggleGroup* old = group_.get())
        std::erase_if(old->toggles_, [this](const Ptr<Toggle>& t) { return !t || t == this; });
    group_ = group;
    if (group) group->toggles_.emplace_back(this);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> live;
    for (const Ptr<Toggle>& t : toggles_)
        if (Toggle* p = t.get()) live.push_back(p);
    return live;
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    // Clicking the toggle that is on does nothing unless the group allows none.
    if (isOn_ && group_ && !group_->AllowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::OnDestroy() { SetGroup(nullptr); }

}  // namespace engine::ui
