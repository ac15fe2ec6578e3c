// The local store: whole-record files that survive save and load exactly, atomic saves, and
// files that cannot be used.

#include <gtest/gtest.h>

#include "engine/io/Files.h"
#include "game/data/records/IOData.h"
#include "tests/game/data/records/RecordsFixture.h"

using engine::DateTime;
using engine::DateTimeKind;

namespace {

// Drives DataStore and IOData against files in the fixture's folder. The builder functions give
// records with no field left at its default, and a pair of field visitors proves that. A round
// trip installs a record in a DataStore slot, saves it, clears the slots, loads, and compares with
// a freshly built copy. The slots are shared static state, so the clear in between is what shows
// that the values came from disk. Tests of unusable files write the content themselves through
// engine::Files, then look at the loaded record, the names in the folder and the log.
HeroUnlocked FullHero() {
    HeroUnlocked h(11, 40, 3, 2, 9, 1, 0, 2, 1, 3, 0, 4, 2);
    h.PotionEquipped = 5;
    h.FavoritePotion = 6;
    h.Training = true;
    h.SkillsPoints = 65535;
    h.UnlockedSkillsIndex = {0, 3, 3};
    h.EquippedSkillsIndex = {3};
    h.GemsEquipped = {7, 65535};
    return h;
}

// No field may equal that of a default DataUser, because FieldsLeftAtDefault must return an empty
// list for this record. A field added to DataUser::Fields therefore needs a value here. The
// function is called anew for each comparison, so its values must be fixed: a current time would
// make two calls differ.
DataUser FullPlayer() {
    DataUser d;
    // Quotation marks need escaping in JSON and the accented letters take more than one byte in
    // UTF-8, so both paths are run by one name.
    d.NickName = "Kai \"the\" Ñandú";
    d.PlayerOnServerIndex = -32768;
    d.LeaveOnlineMatch = true;
    d.PlayerGlobalLevel = 41;
    d.Coins = 2147483647;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int; the result is the
    // lowest value, -2147483648, opposite the highest one in Coins.
    d.Diamonds = -2147483647 - 1;
    d.MaxHonorPoint = 2210;
    d.HonorPoints = 1999;
    d.Rank = 65535;
    d.Energy = 19;
    d.CurrentChests = 2;
    d.CurrentEpicChests = 1;
    d.OnlineGames = 300;
    d.OnlineGamesWon = 120;
    d.EnergyTimer = DateTime(2024, 7, 3, 14, 5, 9, DateTimeKind::Utc) + engine::TimeSpan(1);
    d.CurrentRewardActiveIndex = 4;
    d.RewardStep = 3;
    d.RewardClaimed = true;
    d.RewardDailyTimer = DateTime(2023, 12, 31, 23, 59, 59, DateTimeKind::Local);
    // Present but empty, which has to count as different from a blank record's value, or the
    // default check would list this field.
    d.BattlePassUnlockedByPlayer = engine::List<int>::Empty();
    d.LanguageIndex = 1;
    d.QualityIndex = 2;
    d.VolumeFxsStatus = true;
    d.VolumeMusicStatus = true;
    d.CameraAirView = true;
    d.ShowPings = true;
    d.DisableNotifications = true;
    // The second hero is left blank so that absent lists inside a listed record are saved and
    // loaded as well.
    d.UnlockedHeroes = {FullHero(), HeroUnlocked()};
    d.UnlockedWeapons = {WeaponUnlocked(2, Weapon::WeaponType::GreatAxe, 3)};
    d.UnlockedItems = {ItemUnlocked(1, Item::ItemType::Back, 0), ItemUnlocked(1, Item::ItemType::Back, 1)};
    // The repeated 11 and the 0 between show that a list keeps its order, its duplicates and its
    // zeros.
    d.HeroesOnTeams = {11, 0, 11};
    d.MissionsCompleted = {0, 7001, 9898};
    d.ShortcutSkills = {ShortcutSkill(11, 3), ShortcutSkill(-1, -1)};
    d.CurrentShopWeapon = {WeaponUnlocked(4, Weapon::WeaponType::Bow, -1)};
    d.CurrentShopItems = engine::List<ItemUnlocked>::Empty();
    // A default engine::String is null, not empty, so the second user carries an absent name
    // through the file.
    d.ServerUsers = {ServerUser(0, "Ana", 1500), ServerUser(3, engine::String(), 0)};
    d.TutorialsIndex = {1, 2, 2};
    d.ProductionBuild = true;
    d.SharedOnSocialMedia = true;
    d.CheckNewsTimer = DateTime(1, 1, 1, 0, 0, 1);
    d.GameTime = engine::TimeSpan::FromMinutes(90.5);
    d.ServerDbId = "65f0a1b2c3d4e5f601234567";
    d.NewData = true;
    d.Banned = true;
    d.LastCode = "";
    d.Email = "kai@example.org";
    d.LastDateSave = DateTime::MaxValue().WithKind(DateTimeKind::Local);
    d.Password = "c2VjcmV0";
    d.DailyQuestsTimer = {DailyTimer(0, DateTime::MinValue()), DailyTimer(1, DateTime(2024, 2, 29, 0, 0, 0, DateTimeKind::Utc))};
    d.AchievementsUnlocked = {9999};
    return d;
}

// Bound by the same rule as FullPlayer: a field left at its default makes the round-trip test fail
// before it saves.
ItemData FullItems() {
    ItemData i;
    WeaponsExtraProperties w(2, Weapon::WeaponType::GreatAxe, 3);
    w.WeaponUpgradeLevel = 3;
    w.GemsIndex = {5, 5, 1};
    WeaponsExtraProperties noSockets(0, Weapon::WeaponType::Sword, 0);
    // An absent list beside the filled one of w, so one saved list of weapons holds both forms.
    noSockets.GemsIndex = engine::List<int>::Null();
    i.WeaponsExtraProperties = {w, noSockets};
    i.ItemExtraProperties = {ItemExtraProperties(1, Item::ItemType::Back, 1)};
    i.CurrentGemsInInventory = {Gems(3), Gems(3), Gems(0)};
    i.ResetPotions = true;
    i.CurrentPotions = engine::List<int>::Empty();
    i.RemoveGems = true;
    i.UserId = "Kai";
    return i;
}

// Visitor for Fields that records where each member lives, with its type dropped. The pointers
// stay usable only while the visited record is alive and unmoved.
struct MemberAddresses {
    std::vector<void*>& out;
    template <class M>
    void operator()(std::string_view, M& member) {
        out.push_back(&member);
    }
};

// Second half of the comparison: it visits another record of the same type and pairs its members
// with the stored addresses by position. This needs Fields to visit members in the same order each
// time, since the position alone tells which type an address has.
struct SameAsBlank {
    const std::vector<void*>& blanks;
    std::vector<std::string>& same;
    std::size_t i = 0;
    template <class M>
    void operator()(std::string_view name, M& member) {
        // The index moves on for equal and unequal members alike. Advancing it only on a match
        // would pair later members with the wrong address and cast to the wrong type.
        if (*static_cast<M*>(blanks[i++]) == member) same.emplace_back(name);
    }
};

// The names of the fields that equal the same field of a reader's record.
template <class T>
std::vector<std::string> FieldsLeftAtDefault(T full) {
    // Must outlive the second visit, because blanks holds pointers into it.
    T blank;
    std::vector<void*> blanks;
    MemberAddresses addresses{blanks};
    blank.Fields(addresses);
    std::vector<std::string> same;
    SameAsBlank compare{blanks, same};
    full.Fields(compare);
    return same;
}

}  // namespace

// The default check comes first because a field that is lost on the way would otherwise load as
// its default and still compare equal. Two records are installed together, so the test also shows
// that the player and item files do not disturb each other.
TEST_F(RecordsTest, FullyPopulatedRecordsSurviveSaveAndLoadExactly) {
    EXPECT_EQ(FieldsLeftAtDefault(FullPlayer()), std::vector<std::string>{});
    EXPECT_EQ(FieldsLeftAtDefault(FullItems()), std::vector<std::string>{});

    DataStore::DataUser = std::make_shared<DataUser>(FullPlayer());
    DataStore::ItemData = std::make_shared<ItemData>(FullItems());
    ASSERT_TRUE(DataStore::Save());
    ASSERT_TRUE(DataStore::ItemDataSave());
    DataStore::Clear();
    DataStore::LoadData();
    DataStore::LoadItemDataData();
    ASSERT_TRUE(DataStore::DataUser);
    ASSERT_TRUE(DataStore::ItemData);

    const DataUser& d = *DataStore::DataUser;
    EXPECT_EQ(d, FullPlayer());
    EXPECT_EQ(*DataStore::ItemData, FullItems());
    // Date-times compare by ticks; their kinds must come back too.
    EXPECT_EQ(d.EnergyTimer.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(d.RewardDailyTimer.Kind(), DateTimeKind::Local);
    // Built without a kind, so it has to come back as Unspecified instead of taking on Utc or
    // Local.
    EXPECT_EQ(d.CheckNewsTimer.Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(d.LastDateSave.Kind(), DateTimeKind::Local);
    EXPECT_EQ(d.DailyQuestsTimer[1].Time.Kind(), DateTimeKind::Utc);
    // 90.5 minutes is 1 hour, 30 minutes and 30 seconds, so the half minute must not be rounded
    // off.
    EXPECT_EQ(d.GameTime, engine::TimeSpan(1, 30, 30));
    // Absent and empty stay apart.
    EXPECT_TRUE(d.BattlePassUnlockedByPlayer.HasValue());
    EXPECT_TRUE(d.CurrentShopItems.HasValue());
    EXPECT_TRUE(d.LastCode.HasValue());
    EXPECT_TRUE(d.ServerUsers[1].UserName.IsNull());
    EXPECT_TRUE(d.UnlockedHeroes[1].SkillTreeNodesUnlocked.IsNull());
    EXPECT_TRUE(DataStore::ItemData->WeaponsExtraProperties[1].GemsIndex.IsNull());
    EXPECT_TRUE(DataStore::ItemData->CurrentPotions.HasValue());
    EXPECT_TRUE(log.Has("LoadItemDataData"));
}

// Runs the settings round trip twice, then does the same for the ranking record.
TEST_F(RecordsTest, SettingsAndLegacyRankingSurviveWithAndWithoutTheSelectedGuild) {
    AutomaticHeroConfigData a;
    a.NotActivateOnSelected = true;
    a.ActiveAutomaticSkill(4, 2, true);
    a.AddHeroesOnGuildWar({1, 2, 3}, 3, 12);
    a.LasGuildWin = -7;
    GuildData g;
    g.GuildId = 12;
    g.CurrentPlayerNick = "Ana";
    g.CurrentHeroDefenders = {FullHero()};
    g.PlayersWinnerList = {"a", "a"};
    // The order matters: a is shared by both passes and nothing resets CurrentGuildSelected, so
    // the pass without a guild has to come first.
    for (bool withGuild : {false, true}) {
        if (withGuild) a.CurrentGuildSelected = g;
        DataStore::AutomaticHeroConfigData = std::make_shared<AutomaticHeroConfigData>(a);
        ASSERT_TRUE(DataStore::SaveHeroAutomaticData());
        DataStore::Clear();
        DataStore::LoadHeroAutomaticData();
        ASSERT_TRUE(DataStore::AutomaticHeroConfigData);
        EXPECT_EQ(*DataStore::AutomaticHeroConfigData, a) << withGuild;
    }
    EXPECT_TRUE(log.Has("nameSkillConfig_file Data"));

    ServerData s;
    s.AddNewUser("Ana");
    s.AddNewUser("");
    DataStore::ServerData = std::make_shared<ServerData>(s);
    ASSERT_TRUE(DataStore::ServerSave());
    DataStore::Clear();
    // Asked after the slots are cleared, so the answer has to come from the saved file.
    EXPECT_TRUE(DataStore::ExistServerSaved());
    DataStore::LoadServerData();
    ASSERT_TRUE(DataStore::ServerData);
    EXPECT_EQ(*DataStore::ServerData, s);
}

// If the second save wrote over the first in place, the tail of the longer text would remain and
// spoil the JSON. The folder must also end up with a single name, so no temporary file stays
// behind.
TEST_F(RecordsTest, ASmallerSaveAfterALargerOneReadsBackClean) {
    DataStore::DataUser = std::make_shared<DataUser>(FullPlayer());
    ASSERT_TRUE(DataStore::Save());
    DataUser small;
    small.NickName = "x";
    DataStore::DataUser = std::make_shared<DataUser>(small);
    ASSERT_TRUE(DataStore::Save());
    DataStore::Clear();
    DataStore::LoadData();
    ASSERT_TRUE(DataStore::DataUser);
    EXPECT_EQ(*DataStore::DataUser, small);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"Cindervault"});
}

// Stops a save between writing the temporary file and renaming it, then loads what is on disk.
// Coins must read 2147483647 from the first save, not the 5 that was set in memory afterwards.
TEST_F(RecordsTest, ACrashBeforeTheRenameLeavesThePreviousFileWhole) {
    DataStore::DataUser = std::make_shared<DataUser>(FullPlayer());
    ASSERT_TRUE(DataStore::Save());
    DataStore::DataUser->Coins = 5;
    // Returning false ends the save at that stage; the other stages get true and go on.
    engine::Files::SetSaveHookForTesting([](engine::Files::SaveStage s) {
        return s != engine::Files::SaveStage::TemporaryWritten;
    });
    // An EXPECT and not an ASSERT, so that a failure here still reaches the next line. The hook is
    // static state and would otherwise cut short the saves of later tests.
    EXPECT_FALSE(DataStore::Save());
    engine::Files::SetSaveHookForTesting(nullptr);
    EXPECT_TRUE(log.Contains("Cannot save"));
    DataStore::Clear();
    DataStore::LoadData();
    ASSERT_TRUE(DataStore::DataUser);
    EXPECT_EQ(*DataStore::DataUser, FullPlayer());
}

// With an empty slot, Save reports failure and creates no file, so a missing record cannot replace
// a saved one with blank data.
TEST_F(RecordsTest, SavingWithNoRecordInstalledWritesNothing) {
    EXPECT_FALSE(DataStore::Save());
    EXPECT_FALSE(DataStore::ExistSaved());
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Nothing to save in Cindervault: no record installed"));
}

// Each case breaks the file as a whole: its JSON, its envelope of Version, Type and Record, or the
// kind of value in Record. The outcome is the same for them: no record, one log entry, and the
// file renamed with its content intact.
TEST_F(RecordsTest, AFileThatCannotBeUsedIsMovedAsideAndGivesNoRecord) {
    struct Case {
        const char* what;
        std::string content;
    };
    const std::string good = R"({"Version":1,"Type":"DataUser","Record":{"Coins":3}})";
    const Case cases[] = {
        {"not JSON", "{\"Version\":1,"},
        {"empty", ""},
        {"an array", "[1,2]"},
        {"no envelope", R"({"Coins":3})"},
        {"no record", R"({"Version":1,"Type":"DataUser"})"},
        {"a newer form", R"({"Version":2,"Type":"DataUser","Record":{}})"},
        {"another record type", R"({"Version":1,"Type":"ItemData","Record":{}})"},
        {"a record that is no object", R"({"Version":1,"Type":"DataUser","Record":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder and log for each case, since the checks below count exactly one file and
        // one entry.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        log.Clear();
        ASSERT_TRUE(engine::Files::Save(File("Cindervault"), c.content));
        // The slot is filled beforehand, so finding it empty shows that a failed load clears it
        // and does not leave an older record in place.
        DataStore::DataUser = std::make_shared<DataUser>();
        DataStore::LoadData();
        EXPECT_FALSE(DataStore::DataUser);
        std::vector<std::string> names = FolderNames();
        ASSERT_EQ(names.size(), 1u);
        // A result of 0 from rfind with start 0 means the name begins with this prefix; what
        // follows the dash is left open.
        EXPECT_EQ(names[0].rfind("Cindervault.corrupt-", 0), 0u) << names[0];
        EXPECT_FALSE(DataStore::ExistSaved());
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_TRUE(log.Contains("Cindervault could not be read ("));
        std::string kept;
        ASSERT_TRUE(engine::Files::Load(File(names[0]), kept));
        EXPECT_EQ(kept, c.content);
    }
    // The well-formed file of the same shape loads, and fields it lacks keep a reader's values.
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    ASSERT_TRUE(engine::Files::Save(File("Cindervault"), good));
    DataStore::LoadData();
    ASSERT_TRUE(DataStore::DataUser);
    EXPECT_EQ(DataStore::DataUser->Coins, 3);
    EXPECT_TRUE(DataStore::DataUser->UnlockedHeroes.IsNull());
}

// Here the envelope is sound and the fault lies inside Record, so the load succeeds. The field at
// fault falls back, Diamonds still reads 7 as the sign that reading went on, and a copy of the
// file is set aside under a repaired name.
TEST_F(RecordsTest, AFieldThatCannotBeReadTakesItsDefaultAndTheRestIsKept) {
    struct Case {
        const char* what;
        const char* record;
        const char* logged;
    };
    // The logged path leads to the exact value, with list positions counted from 0. A Rank of
    // 70000 is refused because it exceeds 65535, the top of its range.
    const Case cases[] = {
        {"a field of the wrong shape", R"({"Coins":"many","Diamonds":7})", "Coins: expected an integer"},
        {"a number out of its range", R"({"Rank":70000,"Diamonds":7})", "Rank: 70000 is out of range"},
        {"a listed record's field", R"({"UnlockedHeroes":[{"Index":4,"Level":-1}],"Diamonds":7})",
         "UnlockedHeroes[0].Level: -1 is out of range"},
        {"a list element of the wrong shape", R"({"HeroesOnTeams":[2,"x",-1,3],"Diamonds":7})",
         "HeroesOnTeams[1]: expected an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        log.Clear();
        const std::string content = std::string(R"({"Version":1,"Type":"DataUser","Record":)") + c.record + "}";
        ASSERT_TRUE(engine::Files::Save(File("Cindervault"), content));
        DataStore::LoadData();
        ASSERT_TRUE(DataStore::DataUser);
        const DataUser& d = *DataStore::DataUser;
        EXPECT_EQ(d.Diamonds, 7);
        EXPECT_EQ(d.Coins, DataUser().Coins);
        EXPECT_EQ(d.Rank, DataUser().Rank);
        EXPECT_TRUE(log.Contains(std::string("Cindervault: ") + c.logged)) << c.logged;
        std::vector<std::string> names = FolderNames();
        // Two names are the live file and its copy. The index below relies on FolderNames giving
        // the live file first.
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[1].rfind("Cindervault.repaired-", 0), 0u) << names[1];
        std::string kept;
        ASSERT_TRUE(engine::Files::Load(File(names[1]), kept));
        // The copy keeps the text as it was before defaults were put in, so the refused values can
        // still be found.
        EXPECT_EQ(kept, content);
    }
    // The slot still holds the last case. In a list of plain values a bad element is dropped, not
    // replaced by a default: [2, "x", -1, 3] becomes {2, 3}.
    EXPECT_EQ(DataStore::DataUser->HeroesOnTeams, (engine::List<std::uint16_t>{2, 3}));
    ASSERT_EQ(IOData::Load<DataUser>(DataStore::name_file)->HeroesOnTeams.size(), 2u);
}

// Makes three copies more than the limit. With a limit of 5, for example, 8 are made; the first
// and the last 4 remain, and the second to fourth are gone.
TEST_F(RecordsTest, CopiesSetAsideAreBoundedKeepingTheFirstAndTheLatest) {
    ASSERT_TRUE(IOData::Save(FullItems(), DataStore::nameItem_file));
    std::vector<std::string> made;
    for (int i = 0; i < engine::Files::kKeptAside + 3; ++i) {
        std::string to;
        // The reason and the time are the same in each round, so the names must be kept apart by
        // something else, or a later copy would replace an earlier one.
        ASSERT_TRUE(engine::Files::CopyAside(File("CindervaultItem"), "reset", engine::DateTime(2024, 5, 6, 7, 8, 9), &to));
        made.push_back(std::filesystem::path(to).filename());
    }
    std::vector<std::string> names = FolderNames();
    names.erase(names.begin());  // the live file
    std::vector<std::string> expected = {made[0]};
    // One place of the limit is taken by the first copy, which leaves kKeptAside - 1 for the
    // latest.
    expected.insert(expected.end(), made.end() - (engine::Files::kKeptAside - 1), made.end());
    // Both lists are sorted because the order of names in the folder need not be the order in
    // which the copies were made.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// A real item save under the player's file name: the JSON is sound, and the type stored in the
// envelope is what makes the load refuse it.
TEST_F(RecordsTest, AFileOfAnotherRecordTypeGivesNoRecord) {
    ASSERT_TRUE(IOData::Save(FullItems(), DataStore::name_file));
    DataStore::LoadData();
    EXPECT_FALSE(DataStore::DataUser);
    EXPECT_FALSE(IOData::Load<ItemData>(DataStore::nameItem_file));  // missing: no record, no log
}
