/*
 * Holds the data of one skill as a plain record, with a visitor hook and a damage formula.
 * HeroSkills keeps these records in a list whose positions are the skill indices that hero records
 * refer to, and Potion embeds one directly. Fields shows the members to a visitor by name, and
 * GetSkillDamage works out a hit from the two percentage fields and the caster's attack values.
 * The remaining members are only stored here, so acting on them is up to the code that reads the
 * record.
 */
#pragma once
// One skill of a hero type (a potion's effect is a skill too). Times are in seconds,
// percentages whole numbers of percent; the passive factors at the end are shares.

#include <cstdint>

#include "engine/core/Nullable.h"

// Members carry default values, so one that a visitor leaves untouched stays at zero, false or its
// named default. A new member needs a default here and a line in Fields, or visitors will not see
// it.
struct Skill {
    enum class SkillType : std::int32_t { ActiveSkill = 0, PassiveSkill = 1 };
    // The numbers are written out, so moving a name within the list does not change its value.
    // Renumbering one would change the meaning of any data that stores the number.
    enum class SkillLaunchType : std::int32_t {
        SimpleAttack = 0,
        LaunchForward = 1,
        AreaAttack = 2,
        CanMove = 3,
        Warp = 4,
        LaunchOnAllParty = 5,
        ChargeTypeSkill = 6,
        SimpleMovementSkill = 7,
        LoadSkillType = 8,
        SelfBuffSkill = 9,
        MultipleSkill = 10,
        MultipleSkillCast = 11,
        TrowAndExplodeSkill = 12,
        PolymorphSkill = 13,
        SummonSkill = 14,
        MultipleSummons = 15,
    };
    // The value MovementSkillAnimation holds when the launch dash plays no animation.
    static constexpr std::uint16_t kNoMovementAnimation = 1000;

    engine::String SkillName;  // key of the description; + "Name" is the key of the name
    engine::String SkillIcon;
    engine::String SkillInfo;
    SkillType TypeOfSkill = SkillType::ActiveSkill;
    SkillLaunchType LaunchType = SkillLaunchType::SimpleAttack;
    std::uint16_t LaunchMultipleTimesValue = 0;
    bool DontSpawnOnClients = false;
    bool OnPlayerPosition = false;
    // GetSkillDamage reads neither this flag nor the amount below. Code that wants a fixed hit has
    // to test the flag itself before using the formula.
    bool FixedDamage = false;
    std::uint16_t FixedDamageAmount = 0;
    // Percent of the caster's physical attack. With Damage 120 and MagicDamage 50, a caster with
    // 33 physical and 15 magic attack gets 39.6 + 7.5 = 47.1, which GetSkillDamage rounds up to
    // 48. The two parts are added before rounding, so the sum is rounded up once and not twice.
    std::uint16_t Damage = 0;
    std::uint16_t MagicDamage = 0;
    // Stored as an integer, unlike the float times below, so a fraction of a second cannot be
    // held.
    std::uint16_t CoolDown = 0;
    float LaunchTime = 0.f;
    float LaunchTime2 = 0.f;
    float RecuperationTime = 0.f;
    float LifeTime = 0.f;
    bool IsAggroSkill = false;
    // From here on, many effects are a flag followed by its time. The record does not tie the two
    // together: a time can be set while its flag is false, and a flag can be true with a time of
    // 0.
    bool Stun = false;
    float StunTime = 0.f;
    bool Poison = false;
    float PoisonTime = 0.f;
    bool Bleed = false;
    float BleedTime = 0.f;
    bool StopMovement = false;
    float StopMovementTime = 0.f;
    // Signed, so the record can hold a decrease as well as an increase.
    std::int16_t ChangeMovementSpeed = 0;
    float ChangeMovementSpeedTime = 0.f;
    bool Fear = false;
    float FearTime = 0.f;
    bool GrantDamageImmunity = false;
    float DamageImmunityTime = 0.f;
    bool GrantStunImmunity = false;
    float StunImmunityTime = 0.f;
    bool GrantFearImmunity = false;
    float FearImmunityTime = 0.f;
    // Has no flag beside it, unlike the immunities around it, so the time is the only thing here
    // that tells whether the effect is present; the default is 0.
    float InvisibilityTime = 0.f;
    bool GrantMovementImmunity = false;
    float ImmunityMovementTime = 0.f;
    bool IsDps = false;
    float DpsTicTime = 0.f;
    engine::String SkillPrefab;  // skill-object template; none for skills without one
    bool ChangeTargetStats = false;
    float BuffDeBuffTime = 0.f;
    // The target and caster changes are separate groups, each with its own flag and time, so one
    // skill can hold both. The values are signed and can lower a stat as well as raise it.
    std::int16_t TempTargetAttackPhysic = 0;
    std::int16_t TempTargetAttackMagic = 0;
    std::int16_t TempTargetDefPhysic = 0;
    std::int16_t TempTargetDefMagic = 0;
    bool ChangeCasterStats = false;
    float BuffDeBuffTimeCaster = 0.f;
    std::int16_t TempCasterAttackPhysic = 0;
    std::int16_t TempCasterAttackMagic = 0;
    std::int16_t TempCasterDefPhysic = 0;
    std::int16_t TempCasterDefMagic = 0;
    // Only the caster group has an attack speed change; the target group has no counterpart.
    std::int16_t TempCasterAttackSpeed = 0;
    float AllowedCastDistance = 0.f;
    engine::String LaunchSkillComponentPrefab;  // aiming-widget template
    engine::String AnticipationMark;            // warning-ring template; none when not aimed
    bool Polymorph = false;
    float PolymorphTime = 0.f;
    bool MoveThePlayerOnLaunch = false;
    bool MoveTheSkillWhitThePlayer = false;
    float StartMovementTime = 0.f;
    std::int16_t MovementDistance = 0;
    // Starts at the marker value and not at 0, because 0 would read as an animation number. Code
    // that uses this must compare it with kNoMovementAnimation first.
    std::uint16_t MovementSkillAnimation = kNoMovementAnimation;
    float HealReductionOnTarget = 0.f;
    bool HasDamageSplash = false;
    float BufLife = 0.f;
    float CriticalPercent = 0.f;
    float PlusSpeed = 0.f;
    float SkillsCooldownReduction = 0.f;
    float CastTimeReduction = 0.f;
    // Being a share, 0.25 here means what 25 means in Damage. Mixing the two units gives a result
    // wrong by a factor of 100.
    float BufAttack = 0.f;
    float BufMagicAttack = 0.f;
    float BufDefense = 0.f;
    float BufMagicDefense = 0.f;
    float DamageReduction = 0.f;
    float MagicDamageReduction = 0.f;
    float DamageReturn = 0.f;
    float LifeSteal = 0.f;
    float StunChance = 0.f;

    // The damage one hit deals for a caster of these attack values: the ceiling of
    // MagicDamage % of the magic attack plus Damage % of the physical attack.
    float GetSkillDamage(float playerDamage, float playerMagicDamage) const;

    // Calls the visitor once per member, in declaration order, with the member's name and a
    // reference to it. The reference is not const, so a visitor can fill the record as well as
    // read it, and a const Skill cannot be visited.
    template <class V>
    void Fields(V& v) {
        // The strings repeat the member names exactly, odd spellings such as
        // "MoveTheSkillWhitThePlayer" included. A visitor that matches stored data by name depends
        // on them, so renaming a member does not call for changing its string.
        v("SkillName", SkillName);
        v("SkillIcon", SkillIcon);
        v("SkillInfo", SkillInfo);
        v("TypeOfSkill", TypeOfSkill);
        v("LaunchType", LaunchType);
        v("LaunchMultipleTimesValue", LaunchMultipleTimesValue);
        v("DontSpawnOnClients", DontSpawnOnClients);
        v("OnPlayerPosition", OnPlayerPosition);
        v("FixedDamage", FixedDamage);
        v("FixedDamageAmount", FixedDamageAmount);
        v("Damage", Damage);
        v("MagicDamage", MagicDamage);
        v("CoolDown", CoolDown);
        v("LaunchTime", LaunchTime);
        v("LaunchTime2", LaunchTime2);
        v("RecuperationTime", RecuperationTime);
        v("LifeTime", LifeTime);
        v("IsAggroSkill", IsAggroSkill);
        v("Stun", Stun);
        v("StunTime", StunTime);
        v("Poison", Poison);
        v("PoisonTime", PoisonTime);
        v("Bleed", Bleed);
        v("BleedTime", BleedTime);
        v("StopMovement", StopMovement);
        v("StopMovementTime", StopMovementTime);
        v("ChangeMovementSpeed", ChangeMovementSpeed);
        v("ChangeMovementSpeedTime", ChangeMovementSpeedTime);
        v("Fear", Fear);
        v("FearTime", FearTime);
        v("GrantDamageImmunity", GrantDamageImmunity);
        v("DamageImmunityTime", DamageImmunityTime);
        v("GrantStunImmunity", GrantStunImmunity);
        v("StunImmunityTime", StunImmunityTime);
        v("GrantFearImmunity", GrantFearImmunity);
        v("FearImmunityTime", FearImmunityTime);
        v("InvisibilityTime", InvisibilityTime);
        v("GrantMovementImmunity", GrantMovementImmunity);
        v("ImmunityMovementTime", ImmunityMovementTime);
        v("IsDps", IsDps);
        v("DpsTicTime", DpsTicTime);
        v("SkillPrefab", SkillPrefab);
        v("ChangeTargetStats", ChangeTargetStats);
        v("BuffDeBuffTime", BuffDeBuffTime);
        v("TempTargetAttackPhysic", TempTargetAttackPhysic);
        v("TempTargetAttackMagic", TempTargetAttackMagic);
        v("TempTargetDefPhysic", TempTargetDefPhysic);
        v("TempTargetDefMagic", TempTargetDefMagic);
        v("ChangeCasterStats", ChangeCasterStats);
        v("BuffDeBuffTimeCaster", BuffDeBuffTimeCaster);
        v("TempCasterAttackPhysic", TempCasterAttackPhysic);
        v("TempCasterAttackMagic", TempCasterAttackMagic);
        v("TempCasterDefPhysic", TempCasterDefPhysic);
        v("TempCasterDefMagic", TempCasterDefMagic);
        v("TempCasterAttackSpeed", TempCasterAttackSpeed);
        v("AllowedCastDistance", AllowedCastDistance);
        v("LaunchSkillComponentPrefab", LaunchSkillComponentPrefab);
        v("AnticipationMark", AnticipationMark);
        v("Polymorph", Polymorph);
        v("PolymorphTime", PolymorphTime);
        v("MoveThePlayerOnLaunch", MoveThePlayerOnLaunch);
        v("MoveTheSkillWhitThePlayer", MoveTheSkillWhitThePlayer);
        v("StartMovementTime", StartMovementTime);
        v("MovementDistance", MovementDistance);
        v("MovementSkillAnimation", MovementSkillAnimation);
        v("HealReductionOnTarget", HealReductionOnTarget);
        v("HasDamageSplash", HasDamageSplash);
        v("BufLife", BufLife);
        v("CriticalPercent", CriticalPercent);
        v("PlusSpeed", PlusSpeed);
        v("SkillsCooldownReduction", SkillsCooldownReduction);
        v("CastTimeReduction", CastTimeReduction);
        v("BufAttack", BufAttack);
        v("BufMagicAttack", BufMagicAttack);
        v("BufDefense", BufDefense);
        v("BufMagicDefense", BufMagicDefense);
        v("DamageReduction", DamageReduction);
        v("MagicDamageReduction", MagicDamageReduction);
        v("DamageReturn", DamageReturn);
        v("LifeSteal", LifeSteal);
        v("StunChance", StunChance);
    }
};
