#pragma once
// Once per item record: empties every socket of an account made before the present socket
// rules, then marks the record done (ItemData::RemoveGems). Runs 0.3 s after it starts, tells
// the player through a tutorial panel and saves the item record.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/data/records/GemMoves.h"
#include "game/data/records/TutorialPanel.h"

class RemoveAllGemsOnOldAccounts : public engine::Component {
public:
    TutorialPanelRef ShowTutorialByIndex;

    void RemoveAllGems();
    void RemoveGemFromWeaponAndAddToInventory(int weaponIndex, Weapon::WeaponType weaponType, int weaponNumberInStock,
                                              int gemIndex);
    void RemoveGemFromItemToInventory(int accessoryIndex, Item::ItemType accessoryType, int accessoryNumberInStock,
                                      int gemIndex);

public:
    void Start() override;

private:
    engine::Routine Run();
};
