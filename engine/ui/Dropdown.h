#pragma once
// A choice among options. A click opens the list of options on top of every canvas (with a
// blocker behind it that closes it); choosing an option sets the value, writes its text into the
// caption and raises onValueChanged. The list's objects are "Dropdown List/Content/Item N".

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Text;

struct DropdownOption {
    std::string Text;
    std::string SpriteName;
};

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    UiEvent<int> onValueChanged;
    std::vector<DropdownOption> Options;
    Ptr<Text> CaptionText;
    // Height of one row of the open list, in canvas units; 0 uses the control's own height.
    float ItemHeight = 0.f;
    Color ListColor{0.12f, 0.13f, 0.18f, 0.97f};
    Color ItemTextColor = Color::White();
    Color SelectedItemColor{0.95f, 0.7f, 0.2f, 0.35f};

    int Value() const { return value_; }
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Writes the current option's text into the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }

    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(int value, bool notify);
    int value_ = 0;
    Ptr<GameObject> list_;
};

}  // namespace engine::ui
