#pragma once
// The tavern's equipment and skill tabs as the tavern drives them: each is a panel that opens and
// closes through its canvas group. What they hold comes with their own screens.

#include "engine/core/Component.h"

class ItemComponent;
class ItemComponentItem;

namespace engine::ui {
class CanvasGroup;
}

// Shows or hides the canvas group of the component's own object.
void ShowTab(engine::Component& tab, bool shown);

class EquipRemoveWeapons : public engine::Component {
public:
    virtual ~EquipRemoveWeapons() = default;
    void ChangeToEquipmentPanel() { ShowTab(*this, true); }
    void ExitEquipmentPanel() { ShowTab(*this, false); }
    // The taps of the tab's cards.
    virtual void SelectWeapon(ItemComponent&) {}
    virtual void SelectItem(ItemComponentItem&) {}
};

class SkillsManager : public engine::Component {
public:
    void ChangeToSkillPanel() { ShowTab(*this, true); }
    void ExitEquipmentPanel() { ShowTab(*this, false); }
};

class SelectSkillToShortcut : public engine::Component {
public:
    void LoadCurrentShortcutSkills() {}
};
