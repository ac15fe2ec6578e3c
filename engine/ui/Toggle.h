#pragma once
// An on/off switch. A click flips it and raises onValueChanged; code may set it with the event
// (SetIsOn) or silently (SetIsOnWithoutNotify). The check mark graphic is shown while it is on.
// Toggles of one group exclude each other.

#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UiEvent<bool> onValueChanged;
    Ptr<GameObject> Checkmark;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const { return group_.get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    bool isOn_ = false;
    Ptr<ToggleGroup> group_;
};

class ToggleGroup : public Component {
public:
    // When false, one toggle of the group is always on.
    bool AllowSwitchOff = false;
    // The live toggles of the group, in the order they joined.
    std::vector<Toggle*> Toggles() const;

private:
    friend class Toggle;
    // Weak: a toggle that never woke up is destroyed without leaving its group.
    std::vector<Ptr<Toggle>> toggles_;
};

}  // namespace engine::ui
