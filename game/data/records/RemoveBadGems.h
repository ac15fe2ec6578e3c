#pragma once
// At every start: takes out of their sockets the gems whose level is above the level of the
// weapon or accessory that holds them and puts them back into the gem inventory. Runs 0.3 s after
// it starts, tells the player through a tutorial panel when it moved a gem, and saves the item
// record. A socket entry that points outside the tables (an unknown gem, weapon or accessory) is
// left where it is with a warning, and the repair goes on with the others.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/data/records/GemMoves.h"
#include "game/data/records/TutorialPanel.h"

struct HeroDB;
struct GemsDb;

class RemoveBadGems : public engine::Component {
public:
    // The tables; null takes the game's tables when the repair runs.
    const ::HeroDB* HeroDb = nullptr;
    const ::GemsDb* GemsDb = nullptr;
    TutorialPanelRef ShowTutorialByIndex;

    void CheckGemsEquipped();
    // The level of a weapon or accessory by table index and type: 0 when no table holds that
    // type, kOutsideTable when the table has no such entry.
    int GetWeaponLevel(int index, Weapon::WeaponType weaponType) const;
    int GetItemLevel(int index, Item::ItemType itemType) const;
    void RemoveGemFromWeaponAndAddToInventory(int weaponIndex, Weapon::WeaponType weaponType, int weaponNumberInStock,
                                              int gemIndex);
    void RemoveGemFromItemToInventory(int accessoryIndex, Item::ItemType accessoryType, int accessoryNumberInStock,
                                      int gemIndex);

    static constexpr int kOutsideTable = -1;

public:
    void Start() override;

private:
    engine::Routine Run();
    const ::HeroDB& Heroes() const;
    const ::GemsDb& Gems() const;
};
