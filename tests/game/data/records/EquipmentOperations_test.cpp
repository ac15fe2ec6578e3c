// Owned copies, upgrades, sockets and the gem inventory.

#include <gtest/gtest.h>

#include "game/data/records/IOData.h"
#include "tests/game/data/records/RecordsFixture.h"

namespace {

using IT = Item::ItemType;
using WT = Weapon::WeaponType;

// Installs a fresh user and item record for each test. Upgrades and gems are called on the user
// record but stored in the item record, so both must be present.
class EquipmentTest : public RecordsTest {
protected:
    EquipmentTest() {
        DataStore::DataUser = std::make_shared<DataUser>();
        DataStore::ItemData = std::make_shared<ItemData>();
        // A list can be absent as well as empty; Ensure makes these three present before the tests
        // use them.
        DataStore::ItemData->WeaponsExtraProperties.Ensure();
        DataStore::ItemData->ItemExtraProperties.Ensure();
        DataStore::ItemData->CurrentGemsInInventory.Ensure();
    }
    DataUser& user() { return *DataStore::DataUser; }
    ItemData& items() { return *DataStore::ItemData; }
    // The item record as the file holds it.
    std::shared_ptr<ItemData> SavedItems() { return IOData::Load<ItemData>(DataStore::nameItem_file); }
};

// The new number is the highest one found plus one, looked for in the owned copies and in the
// upgrade records. Copies 0, 1 and 3 give 4, not the free 2 and not the count 3. With no match the
// result is 0, and a stored -1 also leads to 0. In the last case the records differ in type or in
// index, so only owned copy 0 counts and the answer is 1.
TEST_F(EquipmentTest, NextCopyNumberIsOneAboveTheHighestOfThatIndexAndType) {
    struct Case {
        std::vector<WeaponUnlocked> owned;
        std::vector<WeaponsExtraProperties> records;
        int index;
        WT type;
        int expected;
    };
    const Case cases[] = {
        {{{2, WT::Sword, 0}, {2, WT::Sword, 1}, {2, WT::Sword, 3}}, {}, 2, WT::Sword, 4},
        {{{2, WT::Sword, 0}, {2, WT::Sword, 1}}, {}, 2, WT::Sword, 2},  // copy 3 sold, never upgraded
        {{{2, WT::Sword, 3}, {2, WT::Sword, 0}}, {}, 2, WT::Sword, 4},  // list order does not matter
        {{{2, WT::Sword, 0}}, {}, 2, WT::Bow, 0},
        {{{1, WT::Bow, 0}}, {}, 2, WT::Bow, 0},
        {{{2, WT::Bow, -1}}, {}, 2, WT::Bow, 0},
        {{}, {}, 2, WT::Bow, 0},
        // Copy 3 was sold after an upgrade: its record stays, and no new copy may inherit it.
        {{{2, WT::Sword, 0}, {2, WT::Sword, 1}}, {{2, WT::Sword, 3}}, 2, WT::Sword, 4},
        {{{2, WT::Sword, 0}}, {{2, WT::Bow, 3}, {1, WT::Sword, 7}}, 2, WT::Sword, 1},
    };
    for (const Case& c : cases) {
        // Both lists are replaced for each case, so no copy from an earlier case can raise the
        // number.
        user().UnlockedWeapons = engine::List<WeaponUnlocked>(c.owned);
        items().WeaponsExtraProperties = engine::List<WeaponsExtraProperties>(c.records);
        WeaponUnlocked copy = user().UnlockWeapon(c.index, c.type);
        EXPECT_EQ(copy, WeaponUnlocked(c.index, c.type, c.expected));
        EXPECT_EQ(user().UnlockedWeapons.back(), copy);
        EXPECT_EQ(user().UnlockedWeapons.size(), c.owned.size() + 1);
    }
}

TEST_F(EquipmentTest, AccessoryCopiesFollowTheSameRuleAndSellingRemovesOnlyTheCopy) {
    EXPECT_EQ(user().UnlockItem(1, IT::Ring), 0);
    EXPECT_EQ(user().UnlockItem(1, IT::Ring), 1);
    EXPECT_EQ(user().UnlockItem(1, IT::Belt), 0);
    // Gives copy 1 a record before it is sold. Without it the next ring would be number 1 again,
    // because only copy 0 would be left to count.
    user().UpgradeItem(1, IT::Ring, 1);
    // Selling takes index, copy, type, while the upgrade calls take index, type, copy.
    user().SellItem(1, 1, IT::Ring);
    EXPECT_EQ(user().UnlockedItems.size(), 2u);
    EXPECT_TRUE(user().ExistUpgradeItem(1, IT::Ring, 1));  // the record of the sold copy stays
    EXPECT_EQ(user().UnlockItem(1, IT::Ring), 2);          // and is not handed to the next copy
    EXPECT_EQ(user().CurrentItemUpgradeLevel(1, IT::Ring, 2), 0);
    user().SellItem(9, 0, IT::Ring);  // not owned: nothing
    // Ring 0, belt 0 and ring 2 remain.
    EXPECT_EQ(user().UnlockedItems.size(), 3u);
    // Comparing addresses shows that the getter hands out the stored list itself, so a change made
    // through it changes the record.
    EXPECT_EQ(&user().GetItemsUnlocked(), &user().UnlockedItems);

    // Two equal entries on purpose: a sale takes out one match, not all of them.
    user().UnlockedWeapons = {WeaponUnlocked(2, WT::Sword, 0), WeaponUnlocked(2, WT::Sword, 0)};
    EXPECT_TRUE(user().WeaponIsUnlocked(2, WT::Sword));
    EXPECT_FALSE(user().WeaponIsUnlocked(2, WT::Bow));
    user().SellWeapon(2, 0, WT::Sword);
    EXPECT_EQ(user().UnlockedWeapons.size(), 1u);
    user().SellWeapon(2, 0, WT::Bow);
    EXPECT_EQ(user().UnlockedWeapons.size(), 1u);
    EXPECT_EQ(&user().GetWeaponsUnlocked(), &user().UnlockedWeapons);
}

// Level 0 means that the copy has no record. The first upgrade creates one at level 1 and later
// ones raise it; index, type and copy must all match, so copy 1 and the bow still read 0.
TEST_F(EquipmentTest, UpgradesCreateTheRecordAtLevelOneThenRaiseIt) {
    EXPECT_FALSE(user().ExistUpgradeWeapon(3, WT::Axe, 0));
    EXPECT_EQ(user().CurrentUpgradeLevel(3, WT::Axe, 0), 0);
    user().UpgradeWeapon(3, WT::Axe, 0);
    EXPECT_TRUE(log.Has("Create new upgrade weapon"));
    EXPECT_EQ(user().CurrentUpgradeLevel(3, WT::Axe, 0), 1);
    user().UpgradeWeapon(3, WT::Axe, 0);
    EXPECT_TRUE(log.Has("Update weapon"));
    EXPECT_EQ(user().CurrentUpgradeLevel(3, WT::Axe, 0), 2);
    EXPECT_EQ(user().CurrentUpgradeLevel(3, WT::Axe, 1), 0);
    EXPECT_EQ(user().CurrentUpgradeLevel(3, WT::Bow, 0), 0);
    ASSERT_EQ(items().WeaponsExtraProperties.size(), 1u);
    // Sockets live in the upgrade record, so its gem list must be present from the start.
    EXPECT_TRUE(items().WeaponsExtraProperties[0].GemsIndex.HasValue());

    log.Clear();
    user().UpgradeItem(0, IT::Necklace, 4);
    user().UpgradeItem(0, IT::Necklace, 4);
    // The whole log is compared, so an extra message would fail here too.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Create new upgrade weapon", "Update weapon"}));
    EXPECT_EQ(user().CurrentItemUpgradeLevel(0, IT::Necklace, 4), 2);
    EXPECT_EQ(user().CurrentItemUpgradeLevel(0, IT::Back, 4), 0);
    // Upgrades change memory only: the caller saves.
    EXPECT_FALSE(DataStore::ExistItemDataSaved());
}

// A copy without an upgrade record has nowhere to keep a gem: the call returns false, yet the item
// file is written all the same. Once the record exists, the same gem may be socketed more than
// once.
TEST_F(EquipmentTest, SocketingNeedsTheCopysRecordAndNeverReportsAGemItDidNotSocket) {
    EXPECT_FALSE(user().AddGemToWeapon(2, WT::Sword, 0, 5));  // never upgraded: no sockets
    ASSERT_TRUE(SavedItems());                                // still saved
    EXPECT_TRUE(user().GetGemsOnWeapon(2, WT::Sword, 0).empty());

    user().UpgradeWeapon(2, WT::Sword, 0);
    EXPECT_TRUE(user().AddGemToWeapon(2, WT::Sword, 0, 5));
    EXPECT_TRUE(user().AddGemToWeapon(2, WT::Sword, 0, 5));
    EXPECT_TRUE(user().AddGemToWeapon(2, WT::Sword, 0, 70000));
    // The getter returns 16-bit numbers, so 70000 reads back as 70000 - 65536 = 4464. Removal is
    // still asked for with the full 70000.
    EXPECT_EQ(user().GetGemsOnWeapon(2, WT::Sword, 0), (std::vector<std::uint16_t>{5, 5, 70000 & 0xFFFF}));
    user().RemoveGemFromWeapon(2, WT::Sword, 0, 70000);
    // Takes out one of the two 5s; the other stays in its socket.
    user().RemoveGemFromWeapon(2, WT::Sword, 0, 5);
    EXPECT_EQ(user().GetGemsOnWeapon(2, WT::Sword, 0), (std::vector<std::uint16_t>{5}));
    // Read from the file, which shows that removals are saved without a separate call.
    EXPECT_EQ(SavedItems()->WeaponsExtraProperties[0].GemsIndex, (engine::List<int>{5}));
    user().RemoveGemFromWeapon(2, WT::Sword, 0, 9);  // not socketed: nothing
    EXPECT_EQ(user().GetGemsOnWeapon(2, WT::Sword, 0), (std::vector<std::uint16_t>{5}));

    EXPECT_FALSE(user().AddGemToAccessory(1, IT::Ring, 0, 3));
    user().UpgradeItem(1, IT::Ring, 0);
    EXPECT_TRUE(user().AddGemToAccessory(1, IT::Ring, 0, 3));
    EXPECT_EQ(user().GetGemsOnItem(1, IT::Ring, 0), (std::vector<std::uint16_t>{3}));
    // An index or copy of -1 matches no record and gives an empty list, as does the wrong type on
    // the next line.
    EXPECT_TRUE(user().GetGemsOnItem(-1, IT::Ring, -1).empty());
    EXPECT_TRUE(user().GetGemsOnItem(1, IT::Belt, 0).empty());
    user().RemoveGemFromAccessory(1, IT::Ring, 0, 3);
    EXPECT_TRUE(SavedItems()->ItemExtraProperties[0].GemsIndex.empty());
}

// The inventory keeps duplicates in the order they were added. Removing 3 from {3, 3, 1} drops a
// single entry and leaves {3, 1}; removing 8, which is not there, changes nothing.
TEST_F(EquipmentTest, GemInventoryIsTheStoredListAndEveryChangeIsSaved) {
    EXPECT_EQ(&user().CurrentGemsOnInventory(), &items().CurrentGemsInInventory);
    user().AddGemToInventory(3);
    user().AddGemToInventory(3);
    user().AddGemToInventory(1);
    EXPECT_EQ(SavedItems()->CurrentGemsInInventory, (engine::List<Gems>{Gems(3), Gems(3), Gems(1)}));
    user().RemoveGemFromInventory(3);
    user().RemoveGemFromInventory(8);
    EXPECT_EQ(SavedItems()->CurrentGemsInInventory, (engine::List<Gems>{Gems(3), Gems(1)}));
}

// With no item record, changes do nothing and reads fall back to an empty list or level 0. No file
// appears either, unlike a failed socketing with the record installed, which still saves.
TEST_F(EquipmentTest, WithoutAnInstalledItemRecordNothingChangesOrIsSaved) {
    DataStore::ItemData.reset();
    user().UpgradeWeapon(0, WT::Sword, 0);
    user().AddGemToInventory(1);
    EXPECT_FALSE(user().AddGemToWeapon(0, WT::Sword, 0, 1));
    EXPECT_TRUE(user().CurrentGemsOnInventory().empty());
    EXPECT_EQ(user().CurrentUpgradeLevel(0, WT::Sword, 0), 0);
    EXPECT_FALSE(DataStore::ExistItemDataSaved());
}

}  // namespace
