#pragma once
// What the client calls of a fighter show on its body: floating texts, the outline flash and
// the heal particles. The body's effects controller implements it; a fighter without one (a
// dedicated server's, or one whose body is not built yet) skips these steps.

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"

class FighterEffects : public engine::Component {
public:
    enum class PopUpType : std::int32_t { Damage = 0, Heal = 1, Critical = 2 };

    virtual void PopUpDamageHealText(PopUpType popUpType, std::string_view popUpValue) = 0;
    virtual void StartDamageFlash() = 0;
    virtual void ActiveHealEffect() = 0;
};
