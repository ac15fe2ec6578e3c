// Which record operations write a file: only the six gem operations, and only the item record.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/game/data/records/RecordsFixture.h"

namespace {

using IT = Item::ItemType;
using WT = Weapon::WeaponType;

// Holds the records that every case starts from. RecordsTest gives each test its own data folder,
// so a file found there was written by the test itself.
class SavingTest : public RecordsTest {
protected:
    // Puts new records into the store without saving them. The operations get something to work
    // on: hero 1 in the team with sword 2, property records for that sword and for ring 1, and a
    // gem 3 to place or remove.
    static void Install() {
        auto user = std::make_shared<DataUser>();
        // This is itself one of the operations under test. If it wrote a file, the checks of every
        // case would notice.
        user->UnlockHero(1, 1, 2, WT::Sword, 0);
        user->HeroesOnTeams = {1};
        DataStore::DataUser = user;
        auto items = std::make_shared<ItemData>();
        // Weapon 2, Sword, copy 0 is the key that the two weapon gem cases pass. The ring entry
        // below does the same for the accessory cases.
        items->WeaponsExtraProperties = {WeaponsExtraProperties(2, WT::Sword, 0)};
        items->ItemExtraProperties = {ItemExtraProperties(1, IT::Ring, 0)};
        items->CurrentGemsInInventory = {Gems(3)};
        DataStore::ItemData = items;
        DataStore::AutomaticHeroConfigData = std::make_shared<AutomaticHeroConfigData>();
    }
    // The store is looked up at each call, so the operations in the table act on the records
    // installed last, not on those of an earlier case.
    static DataUser& user() { return *DataStore::DataUser; }
    static AutomaticHeroConfigData& settings() { return *DataStore::AutomaticHeroConfigData; }
};

TEST_F(SavingTest, OnlyTheSixGemOperationsSaveAndThenOnlyTheItemRecord) {
    struct Case {
        const char* what;
        std::function<void()> op;
        bool savesItems;
    };
    // The flag says whether the item file must exist afterwards. A new record operation belongs in
    // this table, with true only if it saves the item record by itself; after the others the
    // caller has to save.
    const Case cases[] = {
        {"AddGemToInventory", [] { user().AddGemToInventory(4); }, true},
        {"RemoveGemFromInventory", [] { user().RemoveGemFromInventory(3); }, true},
        {"AddGemToWeapon", [] { user().AddGemToWeapon(2, WT::Sword, 0, 3); }, true},
        {"RemoveGemFromWeapon", [] { user().RemoveGemFromWeapon(2, WT::Sword, 0, 3); }, true},
        {"AddGemToAccessory", [] { user().AddGemToAccessory(1, IT::Ring, 0, 3); }, true},
        {"RemoveGemFromAccessory", [] { user().RemoveGemFromAccessory(1, IT::Ring, 0, 3); }, true},
        {"UnlockHero", [] { user().UnlockHero(4, 1, 0, WT::Bow, 3); }, false},
        {"SetHeroesOnTeam", [] { user().SetHeroesOnTeam({1}); }, false},
        {"SetHeroOnTraining", [] { user().SetHeroOnTraining(1, true); }, false},
        {"LevelUpHero", [] { user().LevelUpHero(1); }, false},
        {"LevelDownHero", [] { user().LevelDownHero(1); }, false},
        {"UnlockSkill", [] { user().UnlockSkill(2, 1); }, false},
        {"SetHeroSkillOnActiveSkillList", [] { user().SetHeroSkillOnActiveSkillList(2, 1); }, false},
        {"ChangeSkillOnActiveSkillList", [] { user().ChangeSkillOnActiveSkillList(2, 3, 1); }, false},
        {"SetShortcutSkill", [] { user().SetShortcutSkill(ShortcutSkill(1, 2)); }, false},
        {"AddFullShortcutList", [] { user().AddFullShortcutList({ShortcutSkill(1, 2)}); }, false},
        {"UnlockWeapon", [] { user().UnlockWeapon(2, WT::Sword); }, false},
        {"UnlockItem", [] { user().UnlockItem(1, IT::Ring); }, false},
        {"SellWeapon", [] { user().SellWeapon(2, 0, WT::Sword); }, false},
        {"SellItem", [] { user().SellItem(1, 0, IT::Ring); }, false},
        {"UpgradeWeapon", [] { user().UpgradeWeapon(2, WT::Sword, 0); }, false},
        {"UpgradeItem", [] { user().UpgradeItem(1, IT::Ring, 1); }, false},
        {"CompleteMission", [] { user().CompleteMission(3); }, false},
        {"AddEnergyPoints", [] { user().AddEnergyPoints(2); }, false},
        {"UseEnergyPoint", [] { user().UseEnergyPoint(); }, false},
        {"UpdateHonorPoint", [] { user().UpdateHonorPoint(900); }, false},
        {"UpdateMaxHonorPoint", [] { user().UpdateMaxHonorPoint(900); }, false},
        {"UnlockBattlePass", [] { user().UnlockBattlePass(1); }, false},
        {"AddTimer", [] { user().AddTimer(1, engine::DateTime(2024, 1, 2, 3, 4, 5)); }, false},
        {"ActiveAutomaticSkill", [] { settings().ActiveAutomaticSkill(1, 2, true); }, false},
        {"AddHeroesOnGuildWar", [] { settings().AddHeroesOnGuildWar({1, 2}, 2, 5); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets fresh records, so a gem that one case removed is there again for the
        // next.
        Install();
        c.op();
        // Neither the player file nor the settings file may appear, not even after a gem
        // operation.
        EXPECT_FALSE(DataStore::ExistSaved());
        EXPECT_FALSE(DataStore::ExistHeroAutomaticConfigSaved());
        EXPECT_EQ(DataStore::ExistItemDataSaved(), c.savesItems);
        // The folder is shared by all cases, so the item file has to go or the next case would
        // find it. When there is no file, remove just returns false.
        std::filesystem::remove(File(DataStore::nameItem_file));
    }
}

}  // namespace
