#pragma once
// Selecting one of the player's own heroes by tapping its body: a collider a little larger than
// the hero's, on a layer that hit volumes ignore, that trails the hero. A tap released over it
// (the engine's pointer-click report) selects the hero unless the pointer is over the interface
// or the hero is already selected; while the hero is selected or dead the collider is off, so a
// tap on it reaches the ground behind. Three seconds after it starts it goes from heroes this
// client does not own, and from every hero when the player switched the feature off.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Collider;
}
class Player;

inline constexpr const char* kAllowSelectHeroOnScreen = "AllowSelectHeroOnScreen";

class SelectOnClick : public engine::Component {
public:
    engine::Ptr<::Player> Player;
    // Raised by a valid tap; the hero template binds SelectHero.
    std::vector<std::function<void()>> OnClick;
    engine::Ptr<engine::GameObject> ParentTransform;
    // Made at the start, and only on copies a client sees.
    engine::Ptr<engine::Collider> Collider;
    bool Selected = false;
    bool _isDestroyed = false;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // The hero's party selects it.
    void SelectHero();
    // The engine reports a pointer released over this collider.
    void OnPointerClick();

    // The selection object of a hero object, as the hero template carries it.
    static SelectOnClick& AddTo(engine::GameObject& hero);

private:
    // The volume, made at the start where a client sees the hero.
    void MakeVolume();
    engine::Routine StartSequence();
};
