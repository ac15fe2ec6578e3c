#pragma once
// A level button of the first floor: level 0 is always open, level N once mission N - 1 is won.
// It decides once, when it starts.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Button;
}

class UnlockLockLevels : public engine::Component {
public:
    std::uint16_t Level = 0;
    engine::Ptr<engine::ui::Button> LevelButton;
    engine::Ptr<engine::GameObject> LevelsLocksGameObject;

    void CheckLockUnlock();

public:
    void Start() override { CheckLockUnlock(); }
};
