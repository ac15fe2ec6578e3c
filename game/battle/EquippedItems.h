#pragma once
// A fighter's flat equipment bonuses, summed before its fighting values are computed.

#include <cstdint>

#include "engine/core/Component.h"

class EquippedItems : public engine::Component {
public:
    std::int32_t MaxLifePoints = 0;
    std::int32_t AttackPhysic = 0;
    std::int32_t AttackMagic = 0;
    std::int32_t DefPhysic = 0;
    std::int32_t DefMagic = 0;
    float PhysicReduction = 0.f;
    float MagicReduction = 0.f;

    void Awake() override;
};
