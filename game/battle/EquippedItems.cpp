#include "game/battle/EquippedItems.h"

#include "game/battle/Player.h"

void EquippedItems::Awake() { Player::LinkSibling(*this, &Player::EquippedItems); }
