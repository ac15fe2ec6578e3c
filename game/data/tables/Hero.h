#pragma once
// Hero types and the hero database. The player heroes and the enemies (monsters and bosses) are
// two databases of these records; the accessory tables and the gem table hang off each.

#include <cstdint>

#include "engine/core/Nullable.h"
#include "game/data/tables/AutomaticSkills.h"
#include "game/data/tables/Gem.h"
#include "game/data/tables/HeroSkills.h"
#include "game/data/tables/HeroStats.h"
#include "game/data/tables/Item.h"
#include "game/data/tables/SkillSlotType.h"
#include "game/data/tables/Weapon.h"

// A hero's weapon table. The hero file names it by its weapon type; the loader points it at the
// one table of that type, which every hero of the type shares.
struct WeaponDbRef {
    Weapon::WeaponType BdWeaponType = Weapon::WeaponType::Sword;
    const WeaponDb* Table = nullptr;  // set by the loader; not part of the file

    const WeaponDb* operator->() const { return Table; }
    const WeaponDb& operator*() const { return *Table; }

    template <class V>
    void Fields(V& v) {
        v("BdWeaponType", BdWeaponType);
    }
};

struct Hero {
    enum class ClassType : std::int32_t {
        Squire = 0,
        Alchemist = 1,
        Knight = 2,
        Thief = 3,
        Sorcerer = 4,
        Priest = 5,
        Archer = 6,
        Druid = 7,
        Warlock = 9,
        Boss = 10,
        Paladin = 11,
        Berserk = 12,
        PaladinHoly = 13,
        Engineering = 14,
    };
    enum class IaControllerType : std::int32_t {
        None = 0,
        SimplePatrol = 1,
        HealerPreference = 2,
        DamageCloseEnemiesOnDead = 3,
        StopMovementOnDead = 4,
        PoisonCloseEnemiesOnDead = 5,
        ImmuneToStun = 6,
        ImmuneToPolymorph = 7,
        ImmuneToFear = 8,
        ImmuneToMovementChanges = 9,
        FollowTargetOnMovementSkill = 10,
        HealLessLifeAlly = 11,
        ResetCoolDownAtStart = 12,
    };
    enum class BossEspecialController : std::int32_t { None = 0, HermitKing = 1 };

    static constexpr int kSkillTreeNodes = 64;
    static constexpr int kSkillTreeRowLength = 8;

    engine::String HeroName;  // shown untranslated
    ClassType ClassHeroType = ClassType::Squire;
    bool CantBeHire = false;
    engine::String HeroIcon;
    engine::String HeroTypeIcon;
    engine::String HeroInfo;
    engine::String HeroClassInfo;  // + "Info" is the key of the class description
    engine::List<float> DifferentSizes;  // body scales an enemy is drawn among
    engine::String HeroPrefab;           // body model in matches
    engine::String Hero3dAvatarPrefab;   // display model of the menus
    HeroStats HeroInitialStats;
    ::HeroSkills HeroSkills;
    WeaponDbRef WeaponDb;
    int StartSkillTreeSlot = 0;
    engine::List<SkillSlotType> SkillTreeConfig;
    engine::List< ::AutomaticSkills> AutomaticSkills;
    engine::List<IaControllerType> IaControllerTypes;
    BossEspecialController EspecialController = BossEspecialController::None;

    template <class V>
    void Fields(V& v) {
        v("HeroName", HeroName);
        v("ClassHeroType", ClassHeroType);
        v("CantBeHire", CantBeHire);
        v("HeroIcon", HeroIcon);
        v("HeroTypeIcon", HeroTypeIcon);
        v("HeroInfo", HeroInfo);
        v("HeroClassInfo", HeroClassInfo);
        v("DifferentSizes", DifferentSizes);
        v("HeroPrefab", HeroPrefab);
        v("Hero3dAvatarPrefab", Hero3dAvatarPrefab);
        v("HeroInitialStats", HeroInitialStats);
        v("HeroSkills", HeroSkills);
        v("WeaponDb", WeaponDb);
        v("StartSkillTreeSlot", StartSkillTreeSlot);
        v("SkillTreeConfig", SkillTreeConfig);
        v("AutomaticSkills", AutomaticSkills);
        v("IaControllerTypes", IaControllerTypes);
        v("EspecialController", EspecialController);
    }
};

struct HeroDB {
    engine::List<Hero> Heroes;    // the position is the hero index
    engine::List<ItemDb> ItemDbs;  // one accessory table per accessory type
    ::GemsDb GemsDb;

    // The first accessory table holding that type; none when there is no such table.
    const ItemDb* GetItemDb(Item::ItemType type) const;
    // The weapon table of the first hero of that weapon type; none when no hero has it.
    const ::WeaponDb* GetWeaponDb(Weapon::WeaponType type) const;

    template <class V>
    void Fields(V& v) {
        v("Heroes", Heroes);
        v("ItemDbs", ItemDbs);
        v("GemsDb", GemsDb);
    }
};
