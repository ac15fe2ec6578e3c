// The two repairs of socketed gems.

#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "game/data/records/IOData.h"
#include "game/data/records/RemoveAllGemsOnOldAccounts.h"
#include "game/data/records/RemoveBadGems.h"
#include "game/data/tables/Hero.h"
#include "tests/game/data/records/RecordsFixture.h"

namespace {

using IT = Item::ItemType;
using WT = Weapon::WeaponType;

// Stands in for the notice panel and counts how often it is opened. It is a component so that the
// world can spawn it, and a TutorialPanel so that the repairs can point to it.
class Panel : public engine::Component, public TutorialPanel {
public:
    int opened = 0;
    void ActivateTutorialByExternalSource() override { ++opened; }
};

WeaponsExtraProperties WeaponWith(int index, WT type, int copy, std::initializer_list<int> gems) {
    WeaponsExtraProperties w(index, type, copy);
    w.GemsIndex = gems;
    return w;
}

ItemExtraProperties ItemWith(int index, IT type, int copy, std::initializer_list<int> gems) {
    ItemExtraProperties i(index, type, copy);
    i.GemsIndex = gems;
    return i;
}

// Plain gem numbers in stored order, so the tests can check the order in which gems come back.
std::vector<int> Inventory() {
    std::vector<int> gems;
    for (const Gems& g : DataStore::ItemData->CurrentGemsInInventory) gems.push_back(g.GemIndex);
    return gems;
}

class GemRepairTest : public RecordsTest {
protected:
    GemRepairTest() {
        DataStore::DataUser = std::make_shared<DataUser>();
        DataStore::ItemData = std::make_shared<ItemData>();
        // Gem 9 is there beforehand: returned gems must be added behind it and must not replace
        // it.
        DataStore::ItemData->CurrentGemsInInventory = {Gems(9)};
        panel = &world.Spawn<Panel>();
    }
    std::shared_ptr<ItemData> Saved() { return IOData::Load<ItemData>(DataStore::nameItem_file); }

    engine::test::World world;
    Panel* panel = nullptr;
};

// The wait ends between 0.25 and 0.35 seconds. Gems then return weapons first, accessories after,
// each in socket order: 3, 3 from the sword, then 7, 1 from the ring.
TEST_F(GemRepairTest, OldAccountsHaveEverySocketEmptiedOnceAfterAShortWait) {
    DataStore::ItemData->RemoveGems = false;
    DataStore::ItemData->WeaponsExtraProperties = {WeaponWith(2, WT::Sword, 0, {3, 3}), WeaponWith(1, WT::Bow, 4, {})};
    DataStore::ItemData->ItemExtraProperties = {ItemWith(0, IT::Ring, 1, {7, 1})};
    auto& repair = world.Spawn<RemoveAllGemsOnOldAccounts>();
    repair.ShowTutorialByIndex = *panel;
    world.Advance(0.25f);
    EXPECT_EQ(Inventory(), std::vector<int>{9});
    world.Advance(0.1f);
    EXPECT_EQ(Inventory(), (std::vector<int>{9, 3, 3, 7, 1}));
    EXPECT_TRUE(DataStore::ItemData->WeaponsExtraProperties[0].GemsIndex.empty());
    EXPECT_TRUE(DataStore::ItemData->ItemExtraProperties[0].GemsIndex.empty());
    // True means that the emptying is done, not that it is still wanted.
    EXPECT_TRUE(DataStore::ItemData->RemoveGems);
    EXPECT_EQ(panel->opened, 1);
    ASSERT_TRUE(Saved());
    // The file equals memory in full, so the save comes after the gems have moved and the mark is
    // set.
    EXPECT_EQ(*Saved(), *DataStore::ItemData);

    // Done once: a record with the mark is left alone.
    DataStore::ItemData->WeaponsExtraProperties[0].GemsIndex = {5};
    // A new component has no memory of the first run, so only the mark in the record can hold it
    // back. Half a second is well past the wait.
    world.Spawn<RemoveAllGemsOnOldAccounts>().ShowTutorialByIndex = *panel;
    world.Advance(0.5f);
    EXPECT_EQ(DataStore::ItemData->WeaponsExtraProperties[0].GemsIndex, (engine::List<int>{5}));
    EXPECT_EQ(panel->opened, 1);
}

// Here the notice depends on the missing mark alone, even when no gem moves. The other repair
// opens the panel only if it took a gem out.
TEST_F(GemRepairTest, EmptySocketsStillShowTheNoticeSetTheMarkAndSave) {
    DataStore::ItemData->RemoveGems = false;
    auto& repair = world.Spawn<RemoveAllGemsOnOldAccounts>();
    repair.ShowTutorialByIndex = *panel;
    world.Advance(0.4f);
    EXPECT_EQ(panel->opened, 1);
    ASSERT_TRUE(Saved());
    EXPECT_TRUE(Saved()->RemoveGems);
}

// Builds small tables for the level rule: swords 0 to 2 have levels 1 to 3, rings 0 and 1 have
// levels 1 and 4. The repair is spawned here but waits for world time, so a test can still fill
// the records before it advances the world.
class BadGemsTest : public GemRepairTest {
protected:
    BadGemsTest() {
        swords.BdWeaponType = WT::Sword;
        for (int level : {1, 2, 3}) {
            Weapon w;
            w.WeaponLevel = level;
            swords.Weapons.Add(w);
        }
        Hero archer, knight;
        archer.WeaponDb.BdWeaponType = WT::Bow;  // a table that is not loaded counts as none
        knight.WeaponDb.BdWeaponType = WT::Sword;
        // A pointer to the fixture's own table, so swords must stay alive as long as heroes is
        // used.
        knight.WeaponDb.Table = &swords;
        heroes.Heroes = {archer, knight};
        ItemDb rings;
        rings.BdItemType = IT::Ring;
        for (int level : {1, 4}) {
            Item i;
            i.ItemLevel = level;
            rings.Items.Add(i);
        }
        heroes.ItemDbs = {rings};
        for (int level : {0, 1, 2, 3, 4}) {
            Gem g;
            g.GemLevel = level;
            gems.Gems.Add(g);  // gem index = its level
        }
        repair = &world.Spawn<RemoveBadGems>();
        repair->HeroDb = &heroes;
        repair->GemsDb = &gems;
        repair->ShowTutorialByIndex = *panel;
    }

    WeaponDb swords;
    HeroDB heroes;
    GemsDb gems;
    RemoveBadGems* repair = nullptr;
};

// Three kinds of answer: the level, kOutsideTable when the type has a table but the index is not
// in it, and 0 when the type has no loaded table. The repair depends on the difference, because
// level 0 sends higher gems back while kOutsideTable leaves the sockets alone.
TEST_F(BadGemsTest, LevelsOfWeaponsAndAccessoriesByTableIndexAndType) {
    struct Case {
        int index;
        WT type;
        int level;
    };
    for (Case c : {Case{0, WT::Sword, 1}, Case{2, WT::Sword, 3}, Case{3, WT::Sword, RemoveBadGems::kOutsideTable},
                   Case{-1, WT::Sword, RemoveBadGems::kOutsideTable}, Case{0, WT::Bow, 0}, Case{0, WT::Staff, 0}})
        EXPECT_EQ(repair->GetWeaponLevel(c.index, c.type), c.level) << c.index << " " << static_cast<int>(c.type);
    EXPECT_EQ(repair->GetItemLevel(1, IT::Ring), 4);
    EXPECT_EQ(repair->GetItemLevel(2, IT::Ring), RemoveBadGems::kOutsideTable);
    EXPECT_EQ(repair->GetItemLevel(0, IT::Belt), 0);
}

// A gem stays if its level is at most that of its holder. Sword 1 has level 2, so both 3s leave
// and {2, 1} keep their order. The staff counts as level 0 and keeps only gem 0. Ring 1 has level
// 4 and keeps both 4s, while ring 0 has level 1 and loses gem 2.
TEST_F(BadGemsTest, GemsAboveTheirHoldersLevelGoBackToTheInventory) {
    DataStore::ItemData->WeaponsExtraProperties = {
        WeaponWith(1, WT::Sword, 0, {2, 3, 1, 3}),  // level 2: keeps 2 and 1
        WeaponWith(0, WT::Staff, 0, {0, 1}),         // no staff table: level 0
    };
    DataStore::ItemData->ItemExtraProperties = {ItemWith(1, IT::Ring, 2, {4, 4}), ItemWith(0, IT::Ring, 0, {2})};
    world.Advance(0.35f);
    EXPECT_EQ(DataStore::ItemData->WeaponsExtraProperties[0].GemsIndex, (engine::List<int>{2, 1}));
    EXPECT_EQ(DataStore::ItemData->WeaponsExtraProperties[1].GemsIndex, (engine::List<int>{0}));
    EXPECT_EQ(DataStore::ItemData->ItemExtraProperties[0].GemsIndex, (engine::List<int>{4, 4}));
    EXPECT_TRUE(DataStore::ItemData->ItemExtraProperties[1].GemsIndex.empty());
    // Behind the 9 come 3, 3 from the sword, 1 from the staff and 2 from the ring.
    EXPECT_EQ(Inventory(), (std::vector<int>{9, 3, 3, 1, 2}));
    // One notice for the whole run, although four gems moved.
    EXPECT_EQ(panel->opened, 1);
    EXPECT_EQ(*Saved(), *DataStore::ItemData);
}

// A level 3 gem in a level 3 sword is still allowed, so nothing moves and no notice opens, but the
// file is written anyway.
TEST_F(BadGemsTest, ARecordThatObeysTheRulesIsOnlySaved) {
    DataStore::ItemData->WeaponsExtraProperties = {WeaponWith(2, WT::Sword, 0, {3})};
    const ItemData before = *DataStore::ItemData;
    world.Advance(0.35f);
    EXPECT_EQ(*DataStore::ItemData, before);
    EXPECT_EQ(panel->opened, 0);
    ASSERT_TRUE(Saved());
}

// An entry that cannot be looked up stays as it is, and the rest is still checked. Sword 7 and
// ring 5 keep their gems because the holder has no level; gems 40 and -2 stay because the gem has
// none. Sword 0 and ring 0 have level 1, so gem 3 next to the unknown 40, and gem 4, still go
// back.
TEST_F(BadGemsTest, EntriesOutsideTheTablesAreSkippedWithAWarningAndTheRepairGoesOn) {
    DataStore::ItemData->WeaponsExtraProperties = {
        WeaponWith(7, WT::Sword, 0, {4}),       // no sword 7
        WeaponWith(0, WT::Sword, 1, {40, 3}),   // no gem 40
        WeaponWith(0, WT::Sword, 2, {-2}),
    };
    DataStore::ItemData->ItemExtraProperties = {ItemWith(5, IT::Ring, 0, {4}), ItemWith(0, IT::Ring, 1, {4})};
    // Called directly, so this test needs no world time.
    repair->CheckGemsEquipped();
    EXPECT_EQ(DataStore::ItemData->WeaponsExtraProperties[0].GemsIndex, (engine::List<int>{4}));
    EXPECT_EQ(DataStore::ItemData->WeaponsExtraProperties[1].GemsIndex, (engine::List<int>{40}));
    EXPECT_EQ(DataStore::ItemData->WeaponsExtraProperties[2].GemsIndex, (engine::List<int>{-2}));
    EXPECT_EQ(DataStore::ItemData->ItemExtraProperties[0].GemsIndex, (engine::List<int>{4}));
    EXPECT_TRUE(DataStore::ItemData->ItemExtraProperties[1].GemsIndex.empty());
    EXPECT_EQ(Inventory(), (std::vector<int>{9, 3, 4}));
    // The warnings give the type as its enum number: 0 for swords here, 1 for rings below.
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                        "RemoveBadGems: weapon 7 of type 0 copy 0 is not in its table; its gems are left in their sockets"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                        "RemoveBadGems: gem 40 in weapon 0 of type 0 copy 1 is not in the gem table; left in its socket"));
    EXPECT_TRUE(log.Contains("gem -2 in weapon 0"));
    EXPECT_TRUE(log.Contains("accessory 5 of type 1 copy 0 is not in its table"));
    EXPECT_EQ(panel->opened, 1);
}

}  // namespace
