// A fighter's wake, set-up from its catalogue entry, tree, gems and equipment, the gates and
// the client calls.

#include "game/battle/Stats.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/EquippedItems.h"
#include "game/battle/HeroPresentation.h"
#include "game/battle/Player.h"
#include "game/battle/Saturate.h"
#include "game/battle/ServerOnly.h"
#include "game/battle/SimpleFillWarning.h"
#include "game/data/tables/GameData.h"

namespace {

// The passive skill of an unlocked tree node of that hero, or none.
const Skill* PassiveOfNode(const Hero& hero, const SkillSlotType& node) {
    // The type test comes first because SkillIndex is a position in the hero's skill list only for
    // Skill nodes; SetupStats reads the same field as a point amount for the others.
    if (node.Type != SkillSlotType::SlotType::Skill) return nullptr;
    const auto& skills = hero.HeroSkills.Skills;
    if (node.SkillIndex < 0 || node.SkillIndex >= skills.Count()) return nullptr;
    const Skill& skill = skills[node.SkillIndex];
    // The result points into the catalogue entry and is not a copy. An active skill gives nullptr,
    // so callers treat it like a node without a skill.
    return skill.TypeOfSkill == Skill::SkillType::PassiveSkill ? &skill : nullptr;
}

// A list of unlocked nodes shorter than the tree is valid: nodes past its end count as locked.
bool NodeUnlocked(const HeroUnlocked& unlocked, int i) {
    return i < unlocked.SkillTreeNodesUnlocked.Count() && unlocked.SkillTreeNodesUnlocked[i];
}

// value + add into 16 bits, never wrapping.
std::uint16_t Add16(std::uint16_t value, long long add) { return battle::Clamp<std::uint16_t>(value + add); }

// The equipment bonuses, none for a fighter without equipment.
struct Bonuses {
    std::int32_t MaxLifePoints = 0, AttackPhysic = 0, AttackMagic = 0, DefPhysic = 0, DefMagic = 0;
    float PhysicReduction = 0.f, MagicReduction = 0.f;
};
Bonuses BonusesOf(const EquippedItems* items) {
    if (!items) return {};
    // The values are matched by position, so this order must follow the declaration order in
    // Bonuses.
    return {items->MaxLifePoints, items->AttackPhysic, items->AttackMagic, items->DefPhysic,
            items->DefMagic, items->PhysicReduction, items->MagicReduction};
}

}  // namespace

void Stats::Awake() {
    _reviveTime = 6.f;
    engine::GameObject& g = gameObject();
    // References already set are kept; only empty ones are looked up on the game object.
    if (!Player) Player = g.GetComponent<::Player>();
    ::Player::LinkSibling(*this, &::Player::Stats);
    if (!HeroAnimations) HeroAnimations = g.GetComponent<::HeroAnimations>();
    agent_ = g.GetComponent<engine::NavMeshAgent>();
}

// The player's own catalogue wins over the global one. Set-up and passive buffs both resolve the
// hero index and the gems through here, so they read the same tables as long as the player's
// HeroDb stays the same.
const HeroDB* Stats::Catalogue() const {
    if (Player && Player->HeroDb) return Player->HeroDb;
    return &GameData::Current().HeroDB();
}

FightRandom& Stats::Draws() {
    // The source is made at the first draw and then kept, so a Random assigned earlier is used as
    // it is, and the player's match id must be in place before anything draws.
    if (!Random) Random = FightRandom::ForMatch(Player ? Player->MatchId.Get().str() : std::string());
    return *Random;
}

// Fills the fighter in three passes: unlocked tree nodes, gems, then the plain values for the
// level. The first two add to what the fields already hold, so a second run on the same fighter
// would count them twice. Points from tree nodes are only stored here; UpdateStats brings them
// into the visible values.
void Stats::SetupStats(const HeroStats& stats, const engine::String& heroName, const HeroUnlocked& heroUnlocked) {
    HeroName = heroName;
    std::uint16_t level = heroUnlocked.Level;
    // IsEnemyIa must be set before this call. At level 50 a fighter without it is set up as level
    // 45, while one with it stays at 50.
    if (level > 45 && !IsEnemyIa) level = 45;
    HeroLevel = level;
    HeroType = stats.HeroType;
    AggroLevel = stats.AggroLevel;
    IsHealer = stats.IsHealer;
    // The later recalculations start from this copy instead of the current values, which keeps
    // them from building on their own results.
    BaseStats = stats;

    const HeroDB* db = Catalogue();
    // With an unknown index the set-up goes on without a tree. Melee and ranged are then both
    // false, so no gem can turn on splash or piercing damage.
    const Hero* hero = heroUnlocked.Index < db->Heroes.size() ? &db->Heroes[heroUnlocked.Index] : nullptr;
    if (!hero) engine::Log::Warning("Stats: hero " + std::to_string(heroUnlocked.Index) + " is not in the catalogue");
    const bool melee = hero && hero->HeroSkills.AttackType == HeroSkills::TypeOfAttack::Melee;
    const bool ranged = hero && hero->HeroSkills.AttackType == HeroSkills::TypeOfAttack::Range;

    for (int i = 0; hero && i < hero->SkillTreeConfig.Count(); ++i) {
        if (!NodeUnlocked(heroUnlocked, i)) continue;
        const SkillSlotType& node = hero->SkillTreeConfig[i];
        // For the point nodes SkillIndex is the number of points granted, not an index.
        const long long amount = node.SkillIndex;
        switch (node.Type) {
            case SkillSlotType::SlotType::Skill:
                if (const Skill* skill = PassiveOfNode(*hero, node)) {
                    AddTargetHealReduction += skill->HealReductionOnTarget;
                    MakeDamageSplash = MakeDamageSplash || skill->HasDamageSplash;
                    PlusSpeed += skill->PlusSpeed;
                    CriticalHit += skill->CriticalPercent;
                    DamageReturn += skill->DamageReturn;
                    LifeSteal += skill->LifeSteal;
                    StunChance += skill->StunChance;
                }
                break;
            // Life nodes count tenfold: an amount of 5 adds 50 life, where an attack node with 5
            // adds 5.
            case SkillSlotType::SlotType::Life: _lifeSkillTree = Add16(_lifeSkillTree, amount * 10); break;
            case SkillSlotType::SlotType::Attack: _attackSkillTree = Add16(_attackSkillTree, amount); break;
            case SkillSlotType::SlotType::MagicAttack:
                _magicAttackSkillTree = Add16(_magicAttackSkillTree, amount);
                break;
            case SkillSlotType::SlotType::Defense: _defSkillTree = Add16(_defSkillTree, amount); break;
            case SkillSlotType::SlotType::MagicDefense: _magicDefSkillTree = Add16(_magicDefSkillTree, amount); break;
            default:
                engine::Log::Error("Stats: skill-tree node " + std::to_string(i) + " has a type out of range");
                // A break would only leave the switch, so the counter is moved to the end to stop
                // the loop. Nodes after the bad one are not applied, while those before it keep
                // their effect.
                i = hero->SkillTreeConfig.Count();
                break;
        }
    }

    const auto& gems = db->GemsDb.Gems;
    if (Player) {
        for (std::uint16_t index : Player->HeroGems) {
            // Gem indices come from the player and may not exist in the table; a bad one is
            // skipped and the remaining gems still count.
            if (index >= gems.size()) {
                engine::Log::Warning("Stats: gem " + std::to_string(index) + " is not in the gem table; skipped");
                continue;
            }
            const Gem& gem = gems[index];
            AddTargetHealReduction += gem.HealReductionOnTarget;
            CriticalHit += gem.CriticalPercent;
            // Splash from gems works only for melee heroes and piercing only for ranged ones.
            MakeDamageSplash = (MakeDamageSplash || gem.DamageSplash) && melee;
            MakePiercingDamage = (MakePiercingDamage || gem.PiercingDamage) && ranged;
            PoisonChance += gem.PoisonChance;
            PoisonDamage += gem.PoisonPercentDamage;
            StunChance += gem.StunChance;
            LifeSteal += gem.LifeSteal;
            StopMovementPercent += gem.StopMovementPercent;
            // Durations do not add up as the chances do: gems with 1 and 2 seconds give 2, not 3.
            StopMovementTime = std::max(StopMovementTime, gem.StopMovementTime);
            _reduceCriticalChance += gem.ReduceCriticalChance;
            _reduceStopMovementChance += gem.ReduceStopMovementChance;
            _reducePoisonChance += gem.ReducePoisonChance;
        }
    }
    // The limit is applied once, after tree and gems are summed: 0.5 from the tree and 0.25 from
    // gems end at 0.6.
    if (AddTargetHealReduction > 0.6f) AddTargetHealReduction = 0.6f;

    const std::uint16_t life = stats.GetLifePoints(HeroLevel);
    // LifePoints is signed and MaxLifePoints unsigned, so both get the same capped number before
    // the narrowing cast and start out equal.
    if (life >= battle::kLifeCap) {
        MaxLifePoints = static_cast<std::uint16_t>(battle::kLifeCap);
        LifePoints = static_cast<std::int16_t>(battle::kLifeCap);
    } else {
        MaxLifePoints = life;
        LifePoints = static_cast<std::int16_t>(life);
    }
    // These are the bare level values, without equipment or tree points. AddPassiveBuffToStats
    // takes its percentages from whatever these fields hold when it is called.
    AttackPhysic = stats.GetDamagePoints(HeroLevel);
    AttackMagic = stats.GetMagicDamagePoints(HeroLevel);
    DefPhysic = stats.GetDefPoints(HeroLevel);
    DefMagic = stats.GetMagicDefPoints(HeroLevel);
    Speed = stats.Speed;
    AttackSpeed = stats.AttackSpeed;
    PhysicReduction = stats.PhysicReduction;
    MagicReduction = stats.MagicReduction;
    AttackDistance = stats.AttackDistance;
    // Speed itself does not contain PlusSpeed yet, so it is added for the agent here. UpdateStats
    // later writes the sum into Speed.
    if (auto* agent = agent_.get()) agent->SetSpeed(std::max(0.f, PlusSpeed + static_cast<float>(Speed.Get())));
}

// Rebuilds every value from BaseStats plus equipment, temporary changes and collected points, so
// repeated calls do not accumulate. It also refills LifePoints to the maximum, which would heal a
// wounded fighter; UpdateStatsOnCombat is the variant that leaves life alone.
void Stats::UpdateStats() {
    const Bonuses items = BonusesOf(Player ? Player->EquippedItems.get() : nullptr);
    const int level = HeroLevel;

    // The sum is made in 64 bits, so large or negative equipment bonuses are limited only at the
    // end and cannot wrap on the way.
    const long long life = static_cast<long long>(BaseStats.GetLifePoints(level)) + items.MaxLifePoints + _lifeSkillTree;
    if (life < battle::kLifeCap) {
        MaxLifePoints = battle::Clamp<std::uint16_t>(life);
        LifePoints = static_cast<std::int16_t>(MaxLifePoints.Get());
    } else {
        MaxLifePoints = static_cast<std::uint16_t>(battle::kLifeCap);
        LifePoints = static_cast<std::int16_t>(battle::kLifeCap);
    }
    // For example, base 100, equipment 20, a temporary change of -15 and 5 tree points give 110.
    AttackPhysic = battle::Clamp<std::uint16_t>(static_cast<long long>(BaseStats.GetDamagePoints(level)) +
                                               items.AttackPhysic + TempAttackPhysic + _attackSkillTree);
    AttackMagic = battle::Clamp<std::uint16_t>(static_cast<long long>(BaseStats.GetMagicDamagePoints(level)) +
                                              items.AttackMagic + TempAttackMagic + _magicAttackSkillTree);
    DefPhysic = battle::Clamp<std::uint16_t>(static_cast<long long>(BaseStats.GetDefPoints(level)) + items.DefPhysic +
                                            TempDefPhysic + _defSkillTree);
    DefMagic = battle::Clamp<std::uint16_t>(static_cast<long long>(BaseStats.GetMagicDefPoints(level)) + items.DefMagic +
                                           TempDefMagic + _magicDefSkillTree);
    // PlusSpeed is added to the base speed, not to the current Speed, so calling again does not
    // add it twice. The agent is not told here; SetCurrentSpeed does that.
    Speed = battle::Cut<std::uint16_t>(PlusSpeed + static_cast<float>(BaseStats.Speed));
    AttackSpeed = BaseStats.AttackSpeed;
    // Reductions stop at 1, the whole damage: 0.5 + 0.25 + 0.5 becomes 1.
    PhysicReduction = std::min(1.f, BaseStats.PhysicReduction + items.PhysicReduction + _damageReductionPassive);
    MagicReduction = std::min(1.f, BaseStats.MagicReduction + items.MagicReduction + _magicDamageReductionPassive);
}

// Turns percentage buffs into points in the tree totals. The shares come from MaxLifePoints,
// AttackPhysic and the like, which this method does not change, so buffs do not compound: two of
// 0.25 on an attack of 200 add 50 each. The points show only after a following UpdateStats, and a
// second call would add them again.
void Stats::AddPassiveBuffToStats(const HeroUnlocked& hero) {
    const HeroDB* db = Catalogue();
    const Hero* type = hero.Index < db->Heroes.size() ? &db->Heroes[hero.Index] : nullptr;
    const auto share = [](float buff, std::uint16_t value) {
        // Fractions round up, so 0.25 of 101 gives 26. The result is signed, so a negative buff
        // can lower the total.
        return static_cast<long long>(battle::Ceil<std::int32_t>(buff * static_cast<float>(value)));
    };
    for (int i = 0; type && i < type->SkillTreeConfig.Count(); ++i) {
        if (!NodeUnlocked(hero, i)) continue;
        const Skill* skill = PassiveOfNode(*type, type->SkillTreeConfig[i]);
        if (!skill) continue;
        CastReductionTime = CastReductionTime + skill->CastTimeReduction;
        CooldownReductionTime = CooldownReductionTime + skill->SkillsCooldownReduction;
        _lifeSkillTree = Add16(_lifeSkillTree, share(skill->BufLife, MaxLifePoints));
        _attackSkillTree = Add16(_attackSkillTree, share(skill->BufAttack, AttackPhysic));
        _magicAttackSkillTree = Add16(_magicAttackSkillTree, share(skill->BufMagicAttack, AttackMagic));
        _defSkillTree = Add16(_defSkillTree, share(skill->BufDefense, DefPhysic));
        _magicDefSkillTree = Add16(_magicDefSkillTree, share(skill->BufMagicDefense, DefMagic));
        _damageReductionPassive += skill->DamageReduction;
        _magicDamageReductionPassive += skill->MagicDamageReduction;
    }
    const auto& gems = db->GemsDb.Gems;
    // Without a player there are no gems to read, but the tree buffs added above remain.
    if (!Player) return;
    for (std::uint16_t index : Player->HeroGems) {
        if (index >= gems.size()) continue;  // warned about by the set-up
        const Gem& gem = gems[index];
        CooldownReductionTime = CooldownReductionTime + gem.SkillCooldownReduction;
        _lifeSkillTree = Add16(_lifeSkillTree, share(gem.BuffLife, MaxLifePoints));
        _attackSkillTree = Add16(_attackSkillTree, share(gem.BuffAttack, AttackPhysic));
        _magicAttackSkillTree = Add16(_magicAttackSkillTree, share(gem.BuffMagic, AttackMagic));
        _defSkillTree = Add16(_defSkillTree, share(gem.BuffDefence, DefPhysic));
        _magicDefSkillTree = Add16(_magicDefSkillTree, share(gem.BuffMagicDefence, DefMagic));
        _damageReductionPassive += gem.DamageReduction;
        _magicDamageReductionPassive += gem.MagicDamageReduction;
    }
}

// Uses the same sums as UpdateStats for attack and defence only. Life, speed and reductions stay
// untouched, so a timed change during a fight does not refill life.
void Stats::UpdateStatsOnCombat() {
    const Bonuses items = BonusesOf(Player ? Player->EquippedItems.get() : nullptr);
    const int level = HeroLevel;
    // A strong debuff cannot bring a value to zero: base 30 with a temporary -50 gives -20, which
    // becomes 1.
    const auto floor1 = [](long long v) { return battle::Clamp<std::uint16_t>(v <= 1 ? 1 : v); };
    AttackPhysic = floor1(static_cast<long long>(BaseStats.GetDamagePoints(level)) + items.AttackPhysic +
                          TempAttackPhysic + _attackSkillTree);
    AttackMagic = floor1(static_cast<long long>(BaseStats.GetMagicDamagePoints(level)) + items.AttackMagic +
                         TempAttackMagic + _magicAttackSkillTree);
    DefPhysic = floor1(static_cast<long long>(BaseStats.GetDefPoints(level)) + items.DefPhysic + TempDefPhysic +
                       _defSkillTree);
    DefMagic = floor1(static_cast<long long>(BaseStats.GetMagicDefPoints(level)) + items.DefMagic + TempDefMagic +
                      _magicDefSkillTree);
}

void Stats::SetCurrentSpeed() {
    auto* agent = agent_.get();
    if (!agent) return;
    // Adding as int keeps a negative total visible to the check below: 300 with a change of -400
    // gives -100, and the agent gets 0.
    const int speed = static_cast<int>(Speed.Get()) + SpeedChange.Get() + AlmostDieSpeedConstant;
    agent->SetSpeed(static_cast<float>(std::max(0, speed)));
}

bool Stats::CanLaunchSkill() const {
    return CanSkill && CanControl && !Stunned && !OnPolymorph && !IsDead && !Feared;
}

bool Stats::CanLaunchAttack() const {
    return CanAttack && CanControl && !Stunned && !OnPolymorph && !IsDead && !Feared;
}

// Polymorph and fear do not close this gate by themselves, unlike the two above; movement is
// barred through CanMove, CanControl, a stun or death.
bool Stats::CanMoveToPosition() const { return CanMove && CanControl && !Stunned && !IsDead; }

float Stats::GetCurrentLifePercent() const {
    // Guards the division for a fighter whose maximum has not been set. Otherwise 50 of 200 gives
    // 25.
    if (MaxLifePoints == 0) return 0.f;
    return static_cast<float>(LifePoints) / static_cast<float>(MaxLifePoints) * 100.f;
}

std::uint16_t Stats::GetStatPlus(std::uint16_t statValue, float statsBuffPercent) {
    // The percentage is a factor, not a number out of 100: 50 with 0.25 gives 12.5, rounded up to
    // 13.
    return battle::Ceil<std::uint16_t>(static_cast<float>(statValue) * statsBuffPercent);
}

// Each call takes a new draw, so the result must be kept if one hit needs it more than once.
bool Stats::IsCritical(float criticalPercent) { return Draws().Value() < criticalPercent; }

bool Stats::ActiveByPercentChance(float chancePercent) { return Draws().Value() < chancePercent; }

// --- client calls: shown through the body's effects, each step skipped without them ---

void Stats::RegisterCalls(engine::CallTable<Stats>& t) {
    // Every method below that goes through SendClientRpc is registered here under its own name;
    // keep both in step when adding or renaming one.
    t.ClientRpc("RpcZeroDamagePopUp", &Stats::RpcZeroDamagePopUp);
    t.ClientRpc("RpcCriticalHitDamagePopUp", &Stats::RpcCriticalHitDamagePopUp);
    t.ClientRpc("RpcImmunityPopUp", &Stats::RpcImmunityPopUp);
    t.ClientRpc("RpcHealSkillPopUp", &Stats::RpcHealSkillPopUp);
}

namespace {
using PopUpType = HeroEffectsController::PopUpType;

// A floating text, then the outline flash; each step only where its component is.
void TextAndFlash(const Stats& s, PopUpType type, std::string_view text) {
    // The two components are looked up separately, so a body without one still shows the other's
    // effect.
    if (auto* fx = battle::PresentationOf<HeroEffectsController>(s)) fx->PopUpDamageHealText(type, text);
    if (auto* flash = battle::PresentationOf<DamageOutlineFlash>(s)) flash->StartDamageFlash();
}
}  // namespace

void Stats::RpcZeroDamagePopUp() {
    // When the call has been sent on, the method ends here; the effects below run only where
    // SendClientRpc returns false.
    if (SendClientRpc(&Stats::RpcZeroDamagePopUp)) return;
    if (battle::NoClient("void Stats::RpcZeroDamagePopUp()")) return;
    TextAndFlash(*this, PopUpType::Damage, "0");
}

void Stats::RpcCriticalHitDamagePopUp(std::uint16_t plusCritical) {
    // The argument has to be handed over with the method, since the receiving side builds its text
    // from it.
    if (SendClientRpc(&Stats::RpcCriticalHitDamagePopUp, plusCritical)) return;
    if (battle::NoClient("void Stats::RpcCriticalHitDamagePopUp(ushort)")) return;
    TextAndFlash(*this, PopUpType::Critical, "Critical +" + std::to_string(plusCritical));
}

void Stats::RpcImmunityPopUp() {
    if (SendClientRpc(&Stats::RpcImmunityPopUp)) return;
    if (battle::NoClient("void Stats::RpcImmunityPopUp()")) return;
    TextAndFlash(*this, PopUpType::Damage, "Inmune");
}

void Stats::RpcHealSkillPopUp(std::int16_t life, bool displayLifeAmount) {
    if (SendClientRpc(&Stats::RpcHealSkillPopUp, life, displayLifeAmount)) return;
    if (battle::NoClient("void Stats::RpcHealSkillPopUp(short, bool)")) return;
    // An invisible fighter shows none of the heal effects, neither number, flash nor particles.
    if (Invisibility) return;
    auto* fx = battle::PresentationOf<HeroEffectsController>(*this);
    // Only the number depends on displayLifeAmount; the flash and the heal effect play either way.
    if (fx && displayLifeAmount) fx->PopUpDamageHealText(PopUpType::Heal, std::to_string(life));
    if (auto* flash = battle::PresentationOf<DamageOutlineFlash>(*this)) flash->StartDamageFlash();
    if (fx) fx->ActiveHealEffect();
}
