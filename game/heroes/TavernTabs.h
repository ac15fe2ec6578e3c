#pragma once
// The tavern's equipment and skill tabs as the tavern drives them: each is a panel that opens and
// closes through its canvas group.

#include "game/heroes/EquipmentTab.h"
#include "game/heroes/SkillTab.h"
