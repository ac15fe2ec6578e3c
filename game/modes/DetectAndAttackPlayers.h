#pragma once
// A monster's or summon's search for enemies on the server: a first random pick 2 s after it
// starts, then, whenever it stands idle without a living target, a look around it; a search
// close by after some casts, and the turn on a fighter that struck it. The periodic and close
// searches look at one fixed buffer of six colliders and allocate nothing.

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/LayerMask.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/skills/SummonSkill.h"
#include "game/battle/skills/SkillBase.h"

class Player;
class PlayerMovement;
class Stats;
namespace engine {
class Collider;
}

class DetectAndAttackPlayers : public engine::Component, public TargetFinder, public EnemySearch {
public:
    static constexpr std::size_t kBufferSize = 6;
    static constexpr float kForcedRadius = 4.f;
    static constexpr float kOpeningWait = 2.f;

    // --- fields, in declaration order ---
    bool Active = false;
    engine::Ptr<::Player> Player;
    float SearchRadius = 10.f;
    engine::LayerMask RayCasterLayer = engine::LayerBit(kFightersLayer);
    // The running countdown of the periodic search; the interval is the underscore field.
    float SearchTime = 1.f;
    bool AvoidDetectionByExternalBehaviour = false;
    float _searchTime = 0.f;
    std::array<engine::Collider*, kBufferSize> _overlapResults{};
    std::vector<engine::Collider*> enemies;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void DetectPlayer();
    void DetectRandomPlayer();
    void AttackPlayerHero(engine::GameObject& player);

    // --- what the battle code asks of it ---
    void ForceToDetectAndAttackPlayer() override;
    void ForceToChangeTarget(engine::GameObject& player) override;
    engine::LayerMask SearchLayers() const override { return RayCasterLayer; }
    void SetSearchRadius(float radius) override { SearchRadius = radius; }
    void SetSearchActive(bool active) override { Active = active; }

private:
    engine::Routine Opening();
    bool OnServer() const;
    ::Stats* Own() const;
    // That collider's fighter when it is a living enemy of the same match (an invisible one
    // only when `invisible` allows it).
    ::Stats* Enemy(engine::Collider* c, bool invisible) const;
    int Overlap(float radius);
    engine::Ptr<::PlayerMovement> movement_;
};

// Puts the search on every monster and summon this process makes. Once per process, before
// the first monster; later calls change nothing.
void InstallMonsterSearch();
