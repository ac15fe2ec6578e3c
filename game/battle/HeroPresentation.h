#pragma once
// What the synchronised fields and client calls of a fighter show on a client, reached through
// small seams: the body's effects and its outline flash, the body's skill effects, the match
// camera's shake, and the status icons of the hero avatar buttons on the match displays. The
// components that draw these implement the seams; a fighter without one (a server's copy, a
// copy whose body is not built yet) skips those steps.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/net/screens/ScreenSlot.h"

class Player;

// The body's effects: particle systems, effect objects, buff signs and floating texts. A body
// without some of them leaves those calls doing nothing.
class HeroEffectsController {
public:
    enum class PopUpType : std::int32_t { Damage = 0, Heal = 1, Critical = 2 };
    enum class Particles { Stun, Fear, Poison, DontMove, Heal };
    enum class EffectObject { Feared, PoisonImage, Bleeding };

    virtual ~HeroEffectsController() = default;

    virtual void PlayParticles(Particles which) {}
    // Stops the particles and clears the ones already flying.
    virtual void StopParticles(Particles which) {}
    virtual void ShowEffectObject(EffectObject which, bool shown) {}

    // The buff signs. The attack, magic attack, defence, magic defence and speed signs play
    // their positive or negative burst on every call, also when switched off; the attack-speed
    // sign plays none.
    virtual void ActiveDamageBuff(bool active, bool isPositive) {}
    virtual void ActiveMagicDamageBuff(bool active, bool isPositive) {}
    virtual void ActiveDefenceBuff(bool active, bool isPositive) {}
    virtual void ActiveMagicDefenceBuff(bool active, bool isPositive) {}
    virtual void ActiveSpeedChangeBuff(bool active, bool isPositive) {}
    virtual void ActiveAttackSpeedBuff(bool active, bool isPositive) {}
    virtual void ActiveDontMoveNegativeBuff(bool active) {}
    virtual void ActivateHealReductionNegativeBuff(bool active) {}
    virtual void ActivePolymorph(bool active) {}
    virtual void ActiveHealEffect() {}

    // A floating text at the hero's pop-up point.
    virtual void PopUpDamageHealText(PopUpType popUpType, std::string_view popUpValue) {}
};

// The body outline's damage fade; there once a body model is attached.
class DamageOutlineFlash {
public:
    virtual ~DamageOutlineFlash() = default;
    virtual void StartDamageFlash() = 0;
};

// The skill effects registered on the body.
class OtherEffects {
public:
    virtual ~OtherEffects() = default;
    virtual void StopAllParticles() = 0;
    // A skill's effect on the body, on or off; a skill without one does nothing.
    virtual void ActivateEffect(int /*skillIndex*/, bool /*active*/) {}
    // Plays every effect registered for that skill and stops it after `time` seconds.
    virtual void ActivateEffectByTime(std::uint16_t skillIndex, float time) {}
};

// The status icons of one hero avatar button.
class StatusEffectAvatarUi {
public:
    virtual ~StatusEffectAvatarUi() = default;
    virtual void ActivateDeadImage(bool active) = 0;
    virtual void ActivateStunImage(bool active) = 0;
    virtual void ActivatePoisonImage(bool active) = 0;
    virtual void ActivateBleedingImage(bool active) = 0;
    virtual void ActiveDontMoveNegativeBuff(bool active) = 0;
    virtual void ActivateFearImage(bool active) = 0;
    virtual void ActiveSpeedChange(bool active, bool isPositive) = 0;
    virtual void ActiveDamageBuff(bool active, bool isPositive) = 0;
    virtual void ActiveMagicDamageBuff(bool active, bool isPositive) = 0;
    virtual void ActiveDefenceBuff(bool active, bool isPositive) = 0;
    virtual void ActiveMagicDefenceBuff(bool active, bool isPositive) = 0;
    virtual void ActiveAttackSpeedBuff(bool active, bool isPositive) = 0;
    virtual void ActiveHealReductionNegativeBuf(bool active) = 0;
};

// One avatar button of a match display: the hero it stands for and its icons.
struct AvatarHeroButton {
    engine::Ptr<::Player> Player;
    StatusEffectAvatarUi* StatusEffects = nullptr;
};

// The avatar buttons of the two displays a player object's display holder builds (the
// owner's match display and the spectator display). The component behind
// `PlayerController.UiInGame` implements it beside its display services.
class HeroAvatarDisplays {
public:
    virtual ~HeroAvatarDisplays() = default;
    virtual std::span<const AvatarHeroButton> InGameMenuAvatarHeroButtons() const = 0;
    virtual std::span<const AvatarHeroButton> InGameObserverAvatarHeroButtons() const = 0;
};

class PlayerController;
namespace engine {
class GameObject;
class NetworkBehaviour;
}

namespace battle {

// The root of the fighter's body model, which leaves the fighter's object once it starts (it
// trails its hero in world space); null before the body is built.
engine::GameObject* BodyRootOf(const engine::GameObject& fighter);

// The seam of type T on the fighter of `part`, under it or on its body, or null.
template <class T>
T* PresentationOf(const engine::Component& part) {
    if (T* found = part.gameObject().GetComponentInChildren<T>(true)) return found;
    engine::GameObject* body = BodyRootOf(part.gameObject());
    return body ? body->GetComponentInChildren<T>(true) : nullptr;
}

// The local player object of the client that holds this copy (the process's local player
// object where the copy belongs to no client).
PlayerController* LocalPlayerController(const engine::NetworkBehaviour& copy);

// Whether a client sees this copy of a networked object (a remote client's copy, a host's own
// object, or an object on no network): where its looks are built.
bool SeenByAClient(const engine::GameObject& object);

}  // namespace battle
