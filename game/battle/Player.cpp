#include "game/battle/Player.h"

#include "engine/core/GameObject.h"
#include "game/battle/Stats.h"

void Player::Awake() {
    if (!Stats) Stats = gameObject().GetComponent<::Stats>();
}
