// The account document's snapshot of the records: built for an upload, restored on a device.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/TestWorld.h"
#include "engine/io/Files.h"
#include "game/data/records/DataStoreInGame.h"
#include "game/data/records/IOData.h"
#include "game/data/saveserver/AccountSnapshot.h"
#include "tests/game/data/records/RecordsFixture.h"
#include "tests/game/data/saveserver/FullRecord.h"

namespace {

using savetest::At;

// The account as the server gives it back: the snapshot with the account's own fields.
UserOnServer Account(const DataUser& user, const ItemData& items) {
    // The upload form carries no e-mail, password or save time; they are added here in the way the
    // server would.
    UserOnServer a = GetDataToSaveOnDb(user, items);
    a.UserEmail = "kai@example.com";
    a.UserPassWord = "c2EsuoL9F1fjdFTraUS8tG==";
    a.LastSavedTime = "07/05/2024 09:10:11";
    return a;
}

// What a restore of Account(user, items) must install.
DataUser RestoredPlayer(DataUser user) {
    user.Email = "kai@example.com";
    user.Password = "c2EsuoL9F1fjdFTraUS8tG==";
    // The date text puts the month first: "07/05/2024 09:10:11" is 5 July, so At takes day 5, then
    // hour, minute and second.
    user.LastDateSave = At(5, 9, 10, 11);
    user.AchievementsUnlocked.SetNull();
    return user;
}
// Two fields differ from the uploaded items: the potion reset flag is set, and the owner becomes
// the player's nickname.
ItemData RestoredItems(ItemData items, const DataUser& user) {
    items.ResetPotions = true;
    items.UserId = user.NickName;
    return items;
}

class SnapshotTest : public RecordsTest {};

TEST_F(SnapshotTest, TheUploadFormCarriesTheRecordsButNoAccount) {
    const DataUser user = savetest::FullPlayerRecord();
    UserOnServer a = GetDataToSaveOnDb(user, savetest::FullItemRecord());
    EXPECT_TRUE(a.Nick == "Kai");
    EXPECT_TRUE(a.UserEmail == "" && a.UserPassWord == "");
    // Null, unlike the e-mail and password above, which are empty strings.
    EXPECT_TRUE(a.LastSavedTime.IsNull());
    EXPECT_TRUE(a.Id.IsEmpty());
    EXPECT_TRUE(a.DataUserOnDb.EnergyTimer == "07/03/2024 14:05:09");
    ASSERT_EQ(a.DataUserOnDb.BossRushDailyTimer.size(), 10u);
    // A slot whose timer was never set travels as the earliest date, not as an empty text, which a
    // restore would refuse.
    EXPECT_EQ(a.DataUserOnDb.BossRushDailyTimer[0], (QuestTimers{0, "01/01/0001 00:00:00"}));
    EXPECT_EQ(a.DataUserOnDb.BossRushDailyTimer[3], (QuestTimers{3, "07/04/2024 03:00:00"}));
    EXPECT_EQ(a.DataUserOnDb.ItemData.CurrentPotions, savetest::FullItemRecord().CurrentPotions);
}

// One round trip: `change` edits the record before it is saved, and `check` sees both the stored
// form and the restored record. Plain function pointers, so the lambdas cannot capture anything.
struct Conversion {
    const char* name;
    void (*change)(DataUser&);
    void (*check)(const DataUserOnDb&, const DataUser&);
};

TEST_F(SnapshotTest, FieldsChangeTheirFormOnTheWayAndBack) {
    const Conversion cases[] = {
        {"a rating above 16 bits keeps its low 16 bits",
         [](DataUser& u) { u.HonorPoints = 70000; },
         [](const DataUserOnDb& d, const DataUser& r) {
             // 70000 - 65536 = 4464. The loss happens on the way up, so the restored record has
             // the small value too.
             EXPECT_EQ(d.HonorPoints, 4464);
             EXPECT_EQ(r.HonorPoints, 4464);
         }},
        {"the play time travels in minutes",
         [](DataUser& u) { u.GameTime = engine::TimeSpan(1, 30, 30); },
         [](const DataUserOnDb& d, const DataUser& r) {
             // 1 h 30 min 30 s is 60 + 30 + 0.5 = 90.5 minutes; the fraction keeps the seconds.
             EXPECT_DOUBLE_EQ(d.GameTime, 90.5);
             EXPECT_EQ(r.GameTime, engine::TimeSpan(1, 30, 30));
         }},
        {"the restored nickname is the one of the account's creation",
         [](DataUser& u) { u.NickName = "Kai the Second"; },
         [](const DataUserOnDb& d, const DataUser& r) {
             // The later save does carry the new nickname, but the restore takes the account's
             // Nick, which is still "Kai".
             EXPECT_TRUE(d.NickName == "Kai the Second");
             EXPECT_TRUE(r.NickName == "Kai");
         }},
        {"timers keep their order and repeated indices",
         [](DataUser& u) { u.DailyQuestsTimer = {DailyTimer(1, At(1, 1, 1, 1)), DailyTimer(1, At(2, 2, 2, 2))}; },
         [](const DataUserOnDb&, const DataUser& r) {
             // Both entries have index 1, so a restore that keyed timers by index would lose one
             // of them.
             EXPECT_EQ(r.DailyQuestsTimer, (engine::List<DailyTimer>{DailyTimer(1, At(1, 1, 1, 1)),
                                                                      DailyTimer(1, At(2, 2, 2, 2))}));
         }},
        {"achievements are not saved remotely",
         [](DataUser&) {},
         [](const DataUserOnDb&, const DataUser& r) { EXPECT_TRUE(r.AchievementsUnlocked.IsNull()); }},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        DataUser user = savetest::FullPlayerRecord();
        UserOnServer a = Account(user, savetest::FullItemRecord());  // the account made as Kai
        c.change(user);
        // Replaces the saved data alone. Nick, e-mail and save time stay those of the account's
        // creation, which the nickname case depends on.
        a.DataUserOnDb = GetDataToSaveOnDb(user, savetest::FullItemRecord()).DataUserOnDb;  // a later save
        DataUser restored;
        ItemData items;
        std::string error;
        ASSERT_TRUE(RecordsFromAccount(a, restored, items, error)) << error;
        c.check(a.DataUserOnDb, restored);
    }
}

TEST_F(SnapshotTest, ARestoreInstallsAndSavesBothRecordsAndLeavesTheSettingsAlone) {
    const DataUser user = savetest::FullPlayerRecord();
    const ItemData items = savetest::FullItemRecord();
    DataStore::AutomaticHeroConfigData = std::make_shared<AutomaticHeroConfigData>(DataStoreInGame::DefaultSettingsRecord());
    // A second pointer to the same object, so the comparison after the restore tests identity:
    // even an equal copy put in its place would fail.
    auto settings = DataStore::AutomaticHeroConfigData;
    ASSERT_TRUE(DataStore::LoadDataFromServer(Account(user, items)));
    EXPECT_EQ(*DataStore::DataUser, RestoredPlayer(user));
    EXPECT_EQ(*DataStore::ItemData, RestoredItems(items, user));
    EXPECT_EQ(DataStore::AutomaticHeroConfigData, settings);
    // The files are read back as well, since a restore has to reach the disk and not just memory.
    EXPECT_EQ(*IOData::Load<DataUser>(DataStore::name_file), RestoredPlayer(user));
    EXPECT_EQ(*IOData::Load<ItemData>(DataStore::nameItem_file), RestoredItems(items, user));
    // The settings exist in memory here, yet the restore must not write a file for them.
    EXPECT_FALSE(DataStore::ExistHeroAutomaticConfigSaved());
    EXPECT_TRUE(log.Has("07/10/2024 09:00:00 / 07/10/2024 09:00:00"));
}

TEST_F(SnapshotTest, AnUnreadableDateTextRestoresNothing) {
    DataStore::DataUser = std::make_shared<DataUser>(savetest::FullPlayerRecord("Ann"));
    const DataUser before = *DataStore::DataUser;
    // An empty text, a year-first date, and a date in the right form whose day does not exist.
    for (const char* bad : {"", "2024-07-03 14:05:09", "02/30/2024 00:00:00"}) {
        SCOPED_TRACE(bad);
        UserOnServer a = Account(savetest::FullPlayerRecord(), savetest::FullItemRecord());
        a.DataUserOnDb.RewardDailyTimer = bad;
        EXPECT_FALSE(DataStore::LoadDataFromServer(a));
        EXPECT_EQ(*DataStore::DataUser, before);
        // No items were loaded before the attempt, so a pointer set here would mean a restore that
        // stopped halfway.
        EXPECT_FALSE(DataStore::ItemData);
        EXPECT_FALSE(DataStore::ExistSaved() || DataStore::ExistItemDataSaved());
    }
    // The log has to name the field that could not be read.
    EXPECT_TRUE(log.Contains("RewardDailyTimer"));
}

// A file that cannot be written (here a folder stands in its place): the restore is not done, and
// the device keeps its own records in memory and on disk, the two files one player's.
TEST_F(SnapshotTest, ARestoreTheDeviceCannotSaveRestoresNothing) {
    // Each file is blocked in turn, so one of the rounds fails after the other file could already
    // have been written, and that write must not remain.
    for (const std::string& blocked : {DataStore::name_file, DataStore::nameItem_file}) {
        SCOPED_TRACE(blocked);
        DataStore::DataUser = std::make_shared<DataUser>(savetest::FullPlayerRecord("Ann"));
        DataStore::ItemData = std::make_shared<ItemData>(DataStoreInGame::DefaultItemRecord());
        // Both records must be on disk first, so there is an earlier state to compare with after
        // the failed restore.
        ASSERT_TRUE(DataStore::Save() && DataStore::ItemDataSave());
        const DataUser user = *DataStore::DataUser;
        const ItemData items = *DataStore::ItemData;
        std::filesystem::remove(File(blocked));
        std::filesystem::create_directory(File(blocked));

        EXPECT_FALSE(DataStore::LoadDataFromServer(Account(savetest::FullPlayerRecord(), savetest::FullItemRecord())));
        EXPECT_EQ(*DataStore::DataUser, user);
        EXPECT_EQ(*DataStore::ItemData, items);
        // The blocked path is now a folder and cannot be loaded, so the check reads the other
        // file, which must still hold the device's own record.
        if (blocked != DataStore::name_file) {
            EXPECT_EQ(*IOData::Load<DataUser>(DataStore::name_file), user);
        } else {
            EXPECT_EQ(*IOData::Load<ItemData>(DataStore::nameItem_file), items);
        }
        // Removes the folder, so that the next round can save both files again.
        std::filesystem::remove(File(blocked));
    }
}

// The next start of the game after a restore (a fresh process) keeps everything restored.
TEST_F(SnapshotTest, ARestoredRecordSurvivesTheNextStartWhole) {
    DataUser user = savetest::FullPlayerRecord();
    user.NewData = true;
    ItemData items = savetest::FullItemRecord();
    items.UserId = "";  // item records are made before the nickname is chosen
    ASSERT_TRUE(DataStore::LoadDataFromServer(Account(user, items)));

    // Drops the records in memory; what the spawned DataStoreInGame finds must then come from the
    // files the restore wrote.
    DataStore::Clear();
    engine::test::World world;
    world.Spawn<DataStoreInGame>();
    ASSERT_TRUE(DataStore::DataUser && DataStore::ItemData);
    EXPECT_EQ(DataStore::ItemData->CurrentPotions, items.CurrentPotions);
    EXPECT_EQ(DataStore::ItemData->WeaponsExtraProperties, items.WeaponsExtraProperties);
    EXPECT_EQ(DataStore::ItemData->ItemExtraProperties, items.ItemExtraProperties);
    EXPECT_EQ(DataStore::ItemData->CurrentGemsInInventory, items.CurrentGemsInInventory);
    DataUser expected = RestoredPlayer(user);
    // The restore leaves the achievements null, and the start-up replaces that with a list holding
    // 9999. It is the one difference allowed from the restored player.
    expected.AchievementsUnlocked = {9999};
    EXPECT_EQ(*DataStore::DataUser, expected);
    // The start-up must accept the restored items as they are; a reset would have logged this
    // line.
    EXPECT_FALSE(log.Has("Reset ResetItemData"));
}

TEST_F(SnapshotTest, ADocumentWithoutListsRestoresEmptyListsAndLeavesTheTimersToTheStartUp) {
    UserOnServer a;
    a.Nick = "Kai";
    a.LastSavedTime = "07/05/2024 09:10:11";
    // These three must be readable dates, because an empty text makes the whole restore fail. The
    // earliest date stands for a timer that was never set.
    for (auto* text : {&a.DataUserOnDb.EnergyTimer, &a.DataUserOnDb.RewardDailyTimer, &a.DataUserOnDb.CheckNewsTimer})
        *text = "01/01/0001 00:00:00";
    DataUser user;
    ItemData items;
    std::string error;
    ASSERT_TRUE(RecordsFromAccount(a, user, items, error)) << error;
    // Missing lists come back empty and not null, so code that goes through them needs no null
    // check.
    EXPECT_TRUE(user.UnlockedHeroes.HasValue() && user.ServerUsers.HasValue() && user.TutorialsIndex.HasValue() &&
                user.BattlePassUnlockedByPlayer.HasValue() && user.ShortcutSkills.HasValue());
    EXPECT_TRUE(items.CurrentPotions.HasValue() && items.WeaponsExtraProperties.HasValue() &&
                items.CurrentGemsInInventory.HasValue());
    // The quest timers are the exception: they stay null, which differs from an empty list and
    // leaves them for the start-up to fill.
    EXPECT_TRUE(user.DailyQuestsTimer.IsNull());
}

}  // namespace
