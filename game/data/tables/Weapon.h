/*
 * Plain records for a weapon and for a table of weapons, each naming its members once in a Fields
 * template. A visitor that takes a name and a member reference, such as the field writer or reader
 * in GameWire.h, walks them through that one list, so both directions keep the same order.
 */
#pragma once
// Weapons and the weapon table of one weapon type.

#include <cstdint>

#include "engine/core/Nullable.h"
#include "game/data/tables/Item.h"

struct Weapon {
    // The values are explicit because an enumeration is written as its number; renumbering changes
    // what existing data means.
    enum class WeaponType : std::int32_t {
        Sword = 0,
        Dagger = 1,
        Axe = 2,
        TwoHandedSword = 3,
        Bow = 4,
        Staff = 5,
        Shield = 6,
        Orbs = 7,
        SwordAndShield = 8,
        Book = 9,
        GreatAxe = 10,
    };

    engine::String Name;  // also its translation key
    bool NotSoldOnShops = false;
    WeaponType Type = WeaponType::Sword;
    Item::ItemRarity RarityType = Item::ItemRarity::Normal;
    engine::String WeaponIcon;
    int WeaponLevel = 0;
    int MaxLifePoints = 0;
    int AttackPhysic = 0;
    int AttackMagic = 0;
    int DefPhysic = 0;
    int DefMagic = 0;
    float PhysicReduction = 0.f;
    float MagicReduction = 0.f;
    int Price = 0;
    bool HonorWeapon = false;
    int HonorRequired = 0;
    int DiamondsRequired = 0;
    engine::String Prefab;
    bool Have2Weapons = false;
    engine::String Prefab2;

    // The order here is the order a sequential visitor writes and reads. A member missing from
    // this list keeps its default after a read.
    template <class V>
    void Fields(V& v) {
        v("Name", Name);
        v("NotSoldOnShops", NotSoldOnShops);
        v("Type", Type);
        v("RarityType", RarityType);
        v("WeaponIcon", WeaponIcon);
        v("WeaponLevel", WeaponLevel);
        v("MaxLifePoints", MaxLifePoints);
        v("AttackPhysic", AttackPhysic);
        v("AttackMagic", AttackMagic);
        v("DefPhysic", DefPhysic);
        v("DefMagic", DefMagic);
        v("PhysicReduction", PhysicReduction);
        v("MagicReduction", MagicReduction);
        v("Price", Price);
        v("HonorWeapon", HonorWeapon);
        v("HonorRequired", HonorRequired);
        v("DiamondsRequired", DiamondsRequired);
        v("Prefab", Prefab);
        v("Have2Weapons", Have2Weapons);
        v("Prefab2", Prefab2);
    }
};

// The weapons of one type; the position in Weapons is the weapon index.
struct WeaponDb {
    // Held apart from each weapon's own Type; nothing in this record makes the two agree.
    Weapon::WeaponType BdWeaponType = Weapon::WeaponType::Sword;
    // Inserting or removing in the middle shifts the index of every later weapon.
    engine::List<Weapon> Weapons;

    template <class V>
    void Fields(V& v) {
        v("BdWeaponType", BdWeaponType);
        v("Weapons", Weapons);
    }
};
