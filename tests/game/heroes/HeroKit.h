/*
 * Sets up the shared ground for the hero rule tests: a catalogue in local tables and player
 * records published through the static DataStore. The Kit constructor clears DataStore before
 * filling it and the destructor clears it again, so no record passes from one test to the next.
 * Node, AddSkill, WeaponCopy and ItemCopy extend that state afterwards: the first two change
 * catalogue hero 0, the last two append records to DataStore::ItemData. The loose member hero is
 * not added to the user's UnlockedHeroes, so a test that needs an owned hero must put one there.
 */
#pragma once
// A small catalogue for the hero screens' rules: one hero class with a sword table, one table per
// accessory type, two gems, and the player's records with one owned hero wearing sword 0. Base
// values are flat (no growth), so a hero at any level starts at life 500, attack 20, magic
// attack 10, defence 8, magic defence 6.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/TestWorld.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/records/ItemData.h"
#include "game/data/tables/Hero.h"

namespace herotest {

// The arguments run life, attack, magic attack, defence, magic defence, the order in which the
// tests write FiveValues. Life is the raw table figure: a 5 here shows as 50.
inline Weapon MakeWeapon(int life, int attack, int magic, int def, int magicDef) {
    Weapon w;
    w.Name = "Sword";
    w.MaxLifePoints = life, w.AttackPhysic = attack, w.AttackMagic = magic, w.DefPhysic = def, w.DefMagic = magicDef;
    return w;
}

inline Item MakeItem(int life, int attack, int magic, int def, int magicDef) {
    Item i;
    i.Name = "Ring";
    i.MaxLifePoints = life, i.AttackPhysic = attack, i.AttackMagic = magic, i.DefPhysic = def, i.DefMagic = magicDef;
    return i;
}

class Kit : public ::testing::Test {
public:
    Kit() {
        DataStore::Clear();
        user = std::make_shared<DataUser>();
        DataStore::DataUser = user;
        DataStore::ItemData = std::make_shared<ItemData>();
        DataStore::ItemData->WeaponsExtraProperties = engine::List<WeaponsExtraProperties>::Empty();
        DataStore::ItemData->ItemExtraProperties = engine::List<ItemExtraProperties>::Empty();
        swords.BdWeaponType = Weapon::WeaponType::Sword;
        swords.Weapons = {MakeWeapon(0, 0, 0, 0, 0), MakeWeapon(5, 10, 0, 4, 2), MakeWeapon(0, 100, 0, 0, 0)};
        Hero h;
        h.HeroName = "Garrick";
        h.HeroClassInfo = "Knight";
        HeroStats& s = h.HeroInitialStats;
        s.LifePoints = 50, s.AttackPhysic = 20, s.AttackMagic = 10, s.DefPhysic = 8, s.DefMagic = 6;
        s.LifePointsMulti = s.AttackPhysicMulti = s.AttackMagicMulti = s.DefPhysicMulti = s.DefMagicMulti = 1.f;
        h.WeaponDb.BdWeaponType = Weapon::WeaponType::Sword;
        // Table points into this fixture, and the copy of h stored in db.Heroes keeps the same
        // address, so swords must outlive each use of db.
        h.WeaponDb.Table = &swords;
        h.HeroSkills.Skills = engine::List<Skill>::Empty();
        h.SkillTreeConfig = engine::List<SkillSlotType>::Empty();
        db.Heroes = {h};
        // Tables are pushed in type order, so type t sits at ItemDbs[t - 1]: the ring, type 1, is
        // ItemDbs[0]. All four hold the same two pieces.
        for (int t = 1; t <= 4; ++t) {
            ItemDb table;
            table.BdItemType = static_cast<Item::ItemType>(t);
            table.Items = {MakeItem(1, 4, 0, 0, 0), MakeItem(0, 0, 0, 20, 0)};
            db.ItemDbs.push_back(table);
        }
        Gem g0;
        g0.Name = "Ruby";
        g0.MaxLifePoints = 2;
        g0.AttackPhysic = 3;
        Gem g1;
        g1.Name = "Sapphire";
        g1.DefMagic = 5;
        db.GemsDb.Gems = {g0, g1};
        hero.Index = 0;
        hero.Level = 3;
        hero.SkillTreeNodesUnlocked = engine::List<bool>::Empty();
    }
    ~Kit() override { DataStore::Clear(); }

    // A tree node, unlocked or not.
    void Node(SkillSlotType::SlotType type, int amount, bool unlocked = true) {
        SkillSlotType n;
        n.Type = type;
        n.SkillIndex = amount;
        // The node goes to the catalogue and its flag to hero, both at the end, so the two lists
        // line up only while their lengths are equal.
        db.Heroes[0].SkillTreeConfig.push_back(n);
        hero.SkillTreeNodesUnlocked.push_back(unlocked);
    }
    // A skill of the hero; passive with an attack factor unless told otherwise.
    int AddSkill(float bufAttack, bool passive = true, float bufLife = 0.f) {
        Skill s;
        s.TypeOfSkill = passive ? Skill::SkillType::PassiveSkill : Skill::SkillType::ActiveSkill;
        s.BufAttack = bufAttack;
        s.BufLife = bufLife;
        db.Heroes[0].HeroSkills.Skills.push_back(s);
        // The new skill is last, so its index is the count less one, ready to be passed to Node as
        // the amount.
        return db.Heroes[0].HeroSkills.Skills.Count() - 1;
    }
    void WeaponCopy(int index, int copy, int level, std::vector<int> gems = {}) {
        WeaponsExtraProperties r(index, Weapon::WeaponType::Sword, copy);
        r.WeaponUpgradeLevel = level;
        r.GemsIndex = engine::List<int>(gems);
        DataStore::ItemData->WeaponsExtraProperties.push_back(r);
    }
    void ItemCopy(Item::ItemType type, int index, int copy, int level, std::vector<int> gems = {}) {
        ItemExtraProperties r(index, type, copy);
        r.ItemUpgradeLevel = level;
        r.GemsIndex = engine::List<int>(gems);
        DataStore::ItemData->ItemExtraProperties.push_back(r);
    }

    engine::test::World w;
    std::shared_ptr<DataUser> user;
    WeaponDb swords;
    HeroDB db;
    HeroUnlocked hero;
};

}  // namespace herotest
