#pragma once
// The weapon card of the catalogue in its shop form: name, level, rarity, the five stats and the
// upgrade level of the copy. Stands in for the tavern's item card until that screen exists.

#include "engine/core/Component.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/data/tables/Weapon.h"

class WeaponCard : public engine::Component {
public:
    // The object template of a card, registered under "WeaponCard".
    static void RegisterTemplate();

    int Index = -1;
    WeaponUnlocked Copy;
    int UpgradeLevel = 0;

    // Fills the card for weapon `index` of its table; the upgrade level is the one the loaded
    // player records hold for `copy` (0 without records).
    void SetupItemButton(int index, const Weapon& weapon, const WeaponUnlocked& copy);
};
