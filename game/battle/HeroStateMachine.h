#pragma once
// The fighter's state machine on the server, as far as death and revive use it: the states, the
// change to a state (entering Dead switches the fighter's collider off) and the revive sequence.
// Orders, chasing and striking join it with the heroes' order handling.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class Player;

class HeroStateMachine : public engine::Component {
public:
    enum class States : std::int32_t {
        Init = 0,
        Idle = 1,
        Running = 2,
        Attacking = 3,
        Stunned = 4,
        Busy = 5,
        OnMovementSkill = 6,
        Dead = 7,
        ChangePosition = 8,
        Revive = 9,
    };

    States CurrentState = States::Init;
    States LastState = States::Init;

    void Awake() override;
    // A change to the current state does nothing.
    void ChangeState(States state);
    // Server: control off, a short damage and stun immunity, collider on, alive with 50 life,
    // the revive animation; half of the maximum life and control back half a second later.
    void RevivePlayer();

private:
    engine::Routine ReviveSequence();
    void SetColliderEnabled(bool enabled);

    engine::Ptr<::Player> player_;
};
