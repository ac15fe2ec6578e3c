#pragma once
// A monster's automatic casting: the rules it casts by, chosen at spawn from its catalogue
// entry. The casting itself comes with the automatic rules.

#include <vector>

#include "engine/core/Component.h"
#include "game/data/tables/AutomaticSkills.h"

class ManageAutomaticSkills : public engine::Component {
public:
    std::vector<AutomaticSkills> AutomaticSkillsToLaunch;

    void Awake() override;
};
