/*
 * Links a fighter to the components beside it and to the data tables when its object wakes. Each
 * link is filled only while it is empty, so one set beforehand is kept, and a component the object
 * lacks leaves its link null for users to test.
 */
#include "game/battle/Player.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/EquippedItems.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/AdvanceAutomaticSkills.h"
#include "game/battle/ManageAutomaticSkills.h"
#include "game/battle/Stats.h"
#include "game/data/tables/GameData.h"

namespace {
template <class T>
void Find(engine::GameObject& g, engine::Ptr<T>& field) {
    if (!field) field = g.GetComponent<T>();
}
}  // namespace

void Player::Awake() {
    engine::GameObject& g = gameObject();
    Find(g, Stats);
    Find(g, AttackSystem);
    Find(g, EquippedItems);
    Find(g, HeroCollider);
    Find(g, HeroStateMachine);
    Find(g, HeroAnimations);
    Find(g, ManageAutomaticSkills);
    Find(g, AdvanceAutomaticSkills);
    // Only a fighter without a catalogue gets the heroes' one here; a monster's template brings
    // its own.
    if (!HeroDb) HeroDb = &GameData::Current().HeroDB();
    if (!PotionsDb) PotionsDb = &GameData::Current().PotionsDb();
}
