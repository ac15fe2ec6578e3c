#pragma once
// On a monster's or summon's body model: where the model wants the fighter's overhead panel.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SetLifeBarsPosition : public engine::Component {
public:
    engine::Ptr<engine::GameObject> LifeBarsPositionsTransform;
};
