#pragma once
// A hero's potion, thrown once per match at a point on the ground: the owner aims it and sends
// the cast, the match server throws the potion's skill object on a timed sequence, and the
// owner's records lose the potion at its end.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"

class Player;
struct Skill;

class PotionController : public engine::NetworkBehaviour {
public:
    // --- fields, in declaration order ---
    engine::Ptr<::Player> Player;

    void Awake() override;

    // --- owning client ---
    // Opens the aiming marker and shows the throw's range around the hero.
    void LaunchPotion(std::uint16_t potionIndex);
    // The marker's release: the range back to the attack's, then the cast to the server.
    void LaunchPotionOnSelectedPosition(std::uint16_t potionIndex, const engine::Vector3& position);

    // --- remote calls ---
    // Server: the hero's own potion at a finite point, while it may act.
    void CmdLaunchPotionOnSelectedPosition(std::uint16_t potionIndex, engine::Vector3 position);
    // Owner: the potion is gone from the hero's record, saved at once.
    void TargetLaunchPotion();
    static void RegisterCalls(engine::CallTable<PotionController>& t);

    // Server: the throw as a timed sequence.
    engine::Routine LaunchThePotionOnSelectedPosition(std::uint16_t potionIndex, engine::Vector3 position);

    // How far from the aimed point the hero's facing looks for walkable ground.
    static constexpr float kFacingSearch = 5.f;
    // A point nearer than this leaves the facing as it is.
    static constexpr float kFacingMinDistance = 0.5f;

private:
    // The one throw of the skill's object from the launch point towards `position`.
    void Throw(const Skill& skill, const engine::Vector3& position);
};
