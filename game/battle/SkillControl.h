#pragma once
// What a hero's orders read of its skill controller, which the skills fill in: whether the
// player is aiming one of this hero's skills or potions, and the return to the state a cast
// interrupted. The skill controller is a component on the hero object implementing it.

class SkillControl {
public:
    virtual ~SkillControl() = default;
    // Owning client: the player is aiming an area skill or a potion of this hero.
    virtual bool SelectingSkillPosition() const = 0;
    // Server, after a skill or potion (HeroStateMachine::ReturnToLastState is the rule).
    virtual void ReturnToLastState() = 0;
};
