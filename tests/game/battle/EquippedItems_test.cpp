// Equipment bonuses in single precision: upgrade steps, accessories, gems, weapon, life x 10.

#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "game/battle/EquippedItems.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/Hero.h"

namespace {

// Pins the integer bonuses that equipment adds to a fighter, first the rounding of a single
// upgrade step, then whole sets of equipment. Each set is run on a small catalogue and a new
// component, and the totals are compared with sums worked out by hand. A piece gives its base
// value plus its upgrade step, a gem its base value alone, and the life sum is multiplied by 10 at
// the end. The last test shows that the totals are added to, not replaced.
TEST(EquippedItems, UpgradeStepsRoundUpInSinglePrecision) {
    struct Case {
        std::int32_t s;
        std::uint16_t u;
        std::int32_t expect;
    } const cases[] = {{100, 1, 16}, {200, 1, 31}, {60, 3, 28}, {20, 1, 3}, {10, 1, 2}, {100, 0, 0}, {0, 3, 0}};
    // The step is value x level x 0.15, rounded up. In single precision 100 x 0.15 lands just
    // above 15 and gives 16, while 20 x 0.15 comes to exactly 3 and stays 3, so a change of
    // precision or of multiplication order can move results by one.
    for (const auto& c : cases) EXPECT_EQ(EquippedItems::Up(c.s, c.u), c.expect) << c.s << " at " << c.u;
}

// A catalogue of one hero with one weapon table, one table per accessory type and two gems.
struct Catalogue {
    // The hero in db points to this member, so a copied Catalogue would still refer to the first
    // one's weapons.
    WeaponDb weapons;
    HeroDB db;

    Catalogue() {
        Weapon w;
        w.MaxLifePoints = 5;
        w.AttackPhysic = 100;
        w.AttackMagic = 7;
        w.DefPhysic = 3;
        w.DefMagic = 2;
        weapons.Weapons.Add(w);
        Hero hero;
        hero.WeaponDb.Table = &weapons;
        db.Heroes.Add(hero);
        for (auto type : {Item::ItemType::Ring, Item::ItemType::Necklace, Item::ItemType::Belt, Item::ItemType::Back}) {
            ItemDb items;
            items.BdItemType = type;
            Item item;
            // Attack differs by type (100, 200, 300, 400), so a level applied to the wrong
            // accessory changes the total.
            item.AttackPhysic = 100 * static_cast<int>(type);
            item.MaxLifePoints = 2;
            item.DefMagic = 60;
            items.Items.Add(item);
            db.ItemDbs.Add(items);
        }
        Gem gem;
        gem.MaxLifePoints = 3;
        gem.AttackPhysic = 4;
        db.GemsDb.Gems.Add(gem);
    }
};

// A hero without accessories: -1 marks an empty slot, as 0 is already the first row of a table.
// The weapon stays at the record's default and still counts.
HeroUnlocked Bare() {
    HeroUnlocked h;
    h.RingEquipped = h.NecklaceEquipped = h.BeltEquipped = h.BackEquipped = -1;
    return h;
}

TEST(EquippedItems, BonusesByEquipment) {
    struct Case {
        const char* name;
        HeroUnlocked hero;
        // Upgrade levels in the order weapon, ring, necklace, belt, back.
        std::vector<std::uint16_t> levels;
        std::int32_t life, attack, magic, def, defMagic;
    };
    HeroUnlocked ring = Bare();
    ring.RingEquipped = 0;
    HeroUnlocked gems = Bare();
    gems.GemsEquipped = engine::List<std::uint16_t>({0, 0});
    HeroUnlocked all = Bare();
    all.RingEquipped = all.NecklaceEquipped = all.BeltEquipped = all.BackEquipped = 0;
    all.GemsEquipped = engine::List<std::uint16_t>({0});
    const Case cases[] = {
        {"weapon only at level 0", Bare(), {0, 0, 0, 0, 0}, 50, 100, 7, 3, 2},
        {"weapon at level 1", Bare(), {1, 0, 0, 0, 0}, 60, 116, 9, 4, 3},
        // ring 100 attack at level 1 adds 116
        {"ring at level 1", ring, {0, 1, 0, 0, 0}, 80, 216, 7, 3, 71},
        {"the same gem twice", gems, {0, 0, 0, 0, 0}, 110, 108, 7, 3, 2},
        // Summed by hand in single precision: accessories of 100..400 attack at levels 1, 2, 3, 0
        // give 116 + 261 + 435 + 400 (200 x 2 x 0.15 is just above 60), the gem 4, the weapon
        // of 100 at level 2 gives 131; life is (3 + 3 + 3 + 2 + 3 + 7) x 10.
        {"everything", all, {2, 1, 2, 3, 0}, 210, 1347, 10, 4, 298},
        {"an enemy's five zeros", all, {0, 0, 0, 0, 0}, 160, 1104, 7, 3, 242},
    };
    for (const auto& c : cases) {
        // Built anew for each case, since bonuses left from the previous one would be added in.
        Catalogue cat;
        engine::test::World w;
        auto& items = w.Spawn<EquippedItems>();
        // Set beforehand to show that the call leaves the reduction as it was.
        items.PhysicReduction = 0.25f;
        items.AddItemsEquippedStats(c.hero, cat.db, c.levels);
        EXPECT_EQ(items.MaxLifePoints, c.life) << c.name;
        EXPECT_EQ(items.AttackPhysic, c.attack) << c.name;
        EXPECT_EQ(items.AttackMagic, c.magic) << c.name;
        EXPECT_EQ(items.DefPhysic, c.def) << c.name;
        EXPECT_EQ(items.DefMagic, c.defMagic) << c.name;
        EXPECT_EQ(items.PhysicReduction, 0.25f) << c.name;
        EXPECT_EQ(items.UpgradeItemsLevel, c.levels) << c.name;
    }
}

// Nothing is reset between calls: the weapon's 100 attack becomes 200 and its 5 x 10 life becomes
// 100. A caller that wants the bonuses once must call once per component.
TEST(EquippedItems, ASecondCallDoublesTheBonuses) {
    Catalogue cat;
    engine::test::World w;
    auto& items = w.Spawn<EquippedItems>();
    items.AddItemsEquippedStats(Bare(), cat.db, {0, 0, 0, 0, 0});
    items.AddItemsEquippedStats(Bare(), cat.db, {0, 0, 0, 0, 0});
    EXPECT_EQ(items.AttackPhysic, 200);
    EXPECT_EQ(items.MaxLifePoints, 100);
}

}  // namespace
