#pragma once
// The automatic casting of a party hero: a player's heroes on the owning client, switched per
// skill by the player's saved settings, and a bot's heroes on the server, every rule on, with the
// checks and aim offsets of the bot's difficulty. A first check 10 s after the start, then one
// every second on the fixed steps.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/battle/AutomaticCasts.h"
#include "game/data/tables/AutomaticSkills.h"

class Player;
class PlayerMovement;
class PlayerParty;
struct HeroUnlocked;
namespace engine {
class Transform;
}

class AdvanceAutomaticSkills : public engine::Component {
public:
    // --- fields, in declaration order ---
    bool Active = false;
    // The hero belongs to a bot.
    bool Bot = false;
    bool NotActivateOnSelected = false;
    bool NotActivateOnMovement = false;
    std::vector<::AutomaticSkills> AutomaticSkills;
    engine::Ptr<::Player> Player;
    // Set by the bot's difficulty.
    bool CheckForStun = false;
    bool CheckForMovement = false;
    float _timeBetweenChecks = 10.f;
    float _distance = 0.f;
    engine::Vector3 _offSet{0.f};

    // Where the casts go; the skill controller unless a test swaps it.
    AutomaticCasts* Casts = &AutomaticCasts::Controller();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // Owning client: a player's hero, switched by the saved settings.
    void SetupAutomaticSkills(const HeroUnlocked& heroUnlocked);
    // Server: a bot's hero, every rule on.
    void SetupAutomaticSkillsForIa(const HeroUnlocked& heroUnlocked);
    // Re-reads the saved switches (a player's hero).
    void SetActiveAutomaticSkills();
    // Re-reads them for every hero of a party: the pause panel calls it when it closes.
    static void SetActiveAutomaticSkillsOfParty(const PlayerParty& party);

    void ManageSkills();
    void LaunchSkill(std::uint16_t skillIndex);
    void LaunchSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position);
    void LaunchSkillOnSelectedPositionBot(std::uint16_t skillIndex, const engine::Vector3& position);
    // The living hero of its party and team with the lowest life percent, itself included; ties go
    // to the later one.
    ::Player* GetAllyWithLessLife() const;
    float DistanceTo(const engine::Transform& targetPosition) const;

private:
    void ChooseRules(const HeroUnlocked& heroUnlocked);
    bool CoolingDown(std::uint16_t skillIndex) const;
    // The gate of both casts: control, not stunned, alive, may cast, ready.
    bool MayCast(std::uint16_t skillIndex) const;
    // A bot's stun and movement tests hold this skill back.
    bool BotHoldsBack(std::uint16_t skillIndex) const;
    void AdoptPartyTarget();

    engine::Ptr<::PlayerMovement> movement_;
};
