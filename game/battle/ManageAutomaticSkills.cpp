#include "game/battle/ManageAutomaticSkills.h"

#include "game/battle/Player.h"

void ManageAutomaticSkills::Awake() { Player::LinkSibling(*this, &Player::ManageAutomaticSkills); }
