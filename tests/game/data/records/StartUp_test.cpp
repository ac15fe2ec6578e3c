// The client's start-up of the player records against a temporary data folder.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/TestWorld.h"
#include "engine/io/Clock.h"
#include "game/data/records/DataStoreInGame.h"
#include "engine/io/Json.h"
#include "game/data/records/IOData.h"
#include "tests/game/data/records/RecordsFixture.h"

namespace {

using engine::Files;

// Seeds both the world and the separate generator in Draws, which makes the placeholder id
// predictable.
constexpr std::uint64_t kSeed = 777;

// The three draws of 0-999 that follow the seed, as the placeholder id writes them.
std::string Draws(std::uint64_t seed) {
    // A generator of its own with the same seed repeats the sequence without using up draws of the
    // game. The upper bound of Range is exclusive, and the numbers are not padded: a 7 adds "7",
    // not "007".
    engine::RandomSource r(seed);
    std::string s;
    for (int i = 0; i < 3; ++i) s += std::to_string(r.Range(0, 1000));
    return s;
}

// The names of the texts and lists that are absent.
struct AbsentMembers {
    std::vector<std::string> absent;
    template <class M>
    void operator()(std::string_view name, M& member) {
        // Lists and texts are the member types looked at for null. The test is made at compile
        // time, so IsNull is not required of numbers, flags and other members.
        if constexpr (engine::json::IsList<M>::value || std::is_same_v<M, engine::String>) {
            if (member.IsNull()) absent.emplace_back(name);
        }
    }
};

// Runs the start-up component in a seeded world with a stopped clock. Tests write files first,
// call Start or Restart, then look at the store, the folder and the log.
class StartUpTest : public RecordsTest {
protected:
    // With the clock stopped, a time taken during the start can be compared exactly with DeviceNow
    // afterwards.
    StartUpTest() : world(kSeed) { engine::Clock::SetForTesting(engine::DateTime(2024, 5, 6, 7, 8, 9)); }
    // Clock, batch mode and save hook are global and would carry over into the next test if they
    // were not put back.
    ~StartUpTest() override {
        engine::Clock::ResetForTesting();
        engine::Application::SetBatchMode(false);
        Files::SetSaveHookForTesting(nullptr);
    }

    // The start values of a new player. They differ from those of Veteran, so 500 coins after a
    // start mean a new or reset player and 9000 a loaded one.
    DataStoreInGame::Setup Scene() {
        DataStoreInGame::Setup s;
        s.StartCoins = 500;
        s.StartDiamonds = 30;
        s.StartEnergy = 15;
        return s;
    }
    DataStoreInGame& Start(DataStoreInGame::Setup setup) { return world.Spawn<DataStoreInGame>(std::move(setup)); }
    DataStoreInGame& Start() { return Start(Scene()); }
    // A process that starts again: nothing installed.
    DataStoreInGame& Restart(DataStoreInGame::Setup setup) {
        // Clearing the store is what makes the next start read the files. Start alone goes on with
        // the records already installed.
        DataStore::Clear();
        return Start(std::move(setup));
    }

    // ASSERT_TRUE needs a function that returns void. On failure it leaves only this helper, and
    // the calling test goes on.
    static void WritePlayerFile(const DataUser& d) { ASSERT_TRUE(IOData::Save(d, DataStore::name_file)); }
    static void WriteItemFile(const ItemData& i) { ASSERT_TRUE(IOData::Save(i, DataStore::nameItem_file)); }
    static void WriteSettingsFile() {
        ASSERT_TRUE(IOData::Save(DataStoreInGame::DefaultSettingsRecord(), DataStore::nameSkillConfig_file));
    }
    // A saved player of a production build with a hero, some progress and settings of its own.
    static DataUser Veteran() {
        // Starts from the default record and changes fields on both sides of a reset: some that it
        // wipes, such as coins and heroes, and some that it keeps, such as language and rank.
        DataUser d = DataStoreInGame::DefaultPlayerRecord();
        d.NickName = "Kai";
        d.ServerDbId = "65f0a1b2c3d4e5f601234567";
        d.Coins = 9000;
        d.PlayerGlobalLevel = 12;
        d.HonorPoints = 1400;
        d.LanguageIndex = 1;
        d.TutorialsIndex = {3, 8};
        d.CurrentShopWeapon = {WeaponUnlocked(4, Weapon::WeaponType::Bow, -1)};
        d.CurrentChests = 2;
        d.Rank = 17;
        // This also adds the hero's sword to UnlockedWeapons, so the veteran owns one weapon.
        d.UnlockHero(2, 12, 0, Weapon::WeaponType::Sword, 0);
        d.HeroesOnTeams = {2};
        return d;
    }
    static ItemData ItemsOf(const char* owner) {
        ItemData i = DataStoreInGame::DefaultItemRecord();
        i.UserId = owner;
        // Marks the one-time potion reset as done; otherwise the start would empty the stock.
        i.ResetPotions = true;
        // The gem tells whether the record was reset: it is gone afterwards.
        i.CurrentGemsInInventory = {Gems(4)};
        i.CurrentPotions = {1};
        return i;
    }

    // The folder's names with the time stamps of the copies set aside left out, sorted.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const std::string& n : FolderNames()) {
            auto dash = n.find('-');
            kinds.push_back(dash == std::string::npos ? n : n.substr(0, dash));
        }
        return kinds;
    }

    engine::test::World world;
};

TEST_F(StartUpTest, FirstStartWritesItemsThenSettingsThenThePlayerWithANewPlayersValues) {
    std::vector<std::vector<std::string>> presentAtEachSave;
    // The hook notes which files are in place at each save and returns true to let the save go on.
    // Temporary files of a save in progress are left out.
    Files::SetSaveHookForTesting([&](Files::SaveStage) {
        std::vector<std::string> present;
        for (const std::string& n : FolderNames())
            if (n.find(".tmp-") == std::string::npos) present.push_back(n);
        presentAtEachSave.push_back(present);
        return true;
    });
    Start();
    // The hook refers to a local list, so it must be removed before the test ends; the fixture's
    // destructor runs only after that list is gone.
    Files::SetSaveHookForTesting(nullptr);
    // One entry per save, taken before the new file is in place: nothing, then the items, then
    // items and settings. The player file comes last, so a first start broken off before that
    // point leaves no player file behind.
    EXPECT_EQ(presentAtEachSave, (std::vector<std::vector<std::string>>{
                                     {}, {"CindervaultItem"}, {"CindervaultItem", "CindervaultSkillConfig"}}));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Cindervault", "CindervaultItem", "CindervaultSkillConfig"}));

    ASSERT_TRUE(DataStore::DataUser && DataStore::ItemData && DataStore::AutomaticHeroConfigData);
    const DataUser& d = *DataStore::DataUser;
    EXPECT_TRUE(d.NickName == "");
    EXPECT_EQ(d.PlayerOnServerIndex, -1);
    EXPECT_EQ(d.PlayerGlobalLevel, 3);
    EXPECT_EQ(d.Coins, 500);
    EXPECT_EQ(d.Diamonds, 30);
    EXPECT_EQ(d.Energy, 15);
    EXPECT_EQ(d.HonorPoints, 0);
    EXPECT_EQ(d.MaxHonorPoint, 0);
    EXPECT_TRUE(d.ProductionBuild);
    EXPECT_EQ(d.QualityIndex, 1);
    EXPECT_TRUE(d.VolumeFxsStatus && d.VolumeMusicStatus && d.ShowPings && !d.CameraAirView);
    EXPECT_EQ(d.CheckNewsTimer, engine::Clock::DeviceNow());
    EXPECT_EQ(d.GameTime, engine::TimeSpan::Zero());
    // A new player's timer and achievement lists are not empty: each starts with one fixed entry.
    EXPECT_EQ(d.DailyQuestsTimer, (engine::List<DailyTimer>{DailyTimer(0, engine::DateTime::MinValue())}));
    EXPECT_EQ(d.AchievementsUnlocked, (engine::List<std::uint16_t>{9999}));
    EXPECT_EQ(d.ServerDbId.str(), Draws(kSeed));  // an empty nickname and three draws
    // Visits the fields of the record and expects no list or text to be null. Code that works on a
    // new player may rely on them being present.
    AbsentMembers presence;
    DataUser copy = d;
    copy.Fields(presence);
    EXPECT_EQ(presence.absent, std::vector<std::string>{});

    const ItemData& i = *DataStore::ItemData;
    EXPECT_TRUE(i.ResetPotions && i.RemoveGems);
    EXPECT_TRUE(i.UserId == "");
    EXPECT_TRUE(i.CurrentPotions.HasValue() && i.CurrentPotions.empty());
    const AutomaticHeroConfigData& a = *DataStore::AutomaticHeroConfigData;
    EXPECT_TRUE(a.NotActivateOnSelected && a.NotActivateOnMovement);
    // The guild war entry exists with an empty hero list, while the selected guild is absent until
    // one is chosen.
    EXPECT_TRUE(a.HeroesOnGuildWars && a.HeroesOnGuildWars->HeroIndex.empty());
    EXPECT_FALSE(a.CurrentGuildSelected);
    EXPECT_TRUE(log.Has("Reset ResetItemData"));
    EXPECT_TRUE(log.Has("Reset ResetAutomaticsHeroData"));
}

TEST_F(StartUpTest, ASecondStartLoadsTheSavedRecordsUnchanged) {
    Start();
    // The changed name makes the saved record differ from a new player's, so a start that quietly
    // made a new one would be noticed.
    DataStore::DataUser->NickName = "Kai";
    ASSERT_TRUE(DataStore::Save());
    ASSERT_TRUE(DataStore::ItemDataSave());
    // These are copies by value, because Restart clears the store before it loads.
    const DataUser player = *DataStore::DataUser;
    const ItemData items = *DataStore::ItemData;
    const AutomaticHeroConfigData settings = *DataStore::AutomaticHeroConfigData;

    int saves = 0;
    // The comma expression counts the save and then returns true to allow it. A start with intact
    // files must not write at all.
    Files::SetSaveHookForTesting([&](Files::SaveStage) { return ++saves, true; });
    // The first start logged its resets. Without clearing, the check for "Reset" below would find
    // those lines.
    log.Clear();
    DataStoreInGame& again = Restart(Scene());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(*DataStore::DataUser, player);
    EXPECT_EQ(*DataStore::ItemData, items);
    EXPECT_EQ(*DataStore::AutomaticHeroConfigData, settings);
    EXPECT_EQ(again.dataUser, DataStore::DataUser);  // the component works on the installed records
    EXPECT_TRUE(log.Has("LoadItemDataData"));
    EXPECT_TRUE(log.Has("nameSkillConfig_file Data"));
    EXPECT_FALSE(log.Contains("Reset"));
}

TEST_F(StartUpTest, RecordsAlreadyInstalledAreNotReloadedButRepairedAgain) {
    Start();
    // An empty achievement list and a blank id are two things the start repairs. They are set on
    // the installed record, so the repair has to work without a load.
    DataStore::DataUser->AchievementsUnlocked = engine::List<std::uint16_t>::Empty();
    DataStore::DataUser->ServerDbId = " ";
    WritePlayerFile(Veteran());  // a file written behind the store's back is not read
    // Start and not Restart: the store keeps its records, and the name in the file must not
    // appear.
    Start();
    EXPECT_FALSE(DataStore::DataUser->NickName == "Kai");
    EXPECT_EQ(DataStore::DataUser->AchievementsUnlocked, (engine::List<std::uint16_t>{9999}));
    EXPECT_FALSE(DataStore::DataUser->ServerDbId == " ");
}

TEST_F(StartUpTest, ARecordOfANonProductionBuildIsResetButKeepsThePlayersOwnSettings) {
    DataUser old = Veteran();
    // This flag alone causes the reset; the rest of the record is in order.
    old.ProductionBuild = false;
    WritePlayerFile(old);
    WriteItemFile(ItemsOf("Kai"));
    WriteSettingsFile();
    Start();
    EXPECT_TRUE(log.Has("Reset data"));
    const DataUser& d = *DataStore::DataUser;
    EXPECT_TRUE(d.ProductionBuild);
    EXPECT_EQ(d.Coins, 500);
    EXPECT_EQ(d.PlayerGlobalLevel, 3);
    EXPECT_EQ(d.HonorPoints, 0);
    EXPECT_TRUE(d.UnlockedHeroes.empty() && d.UnlockedWeapons.empty() && d.HeroesOnTeams.empty());
    // The nickname is not among the values kept. Language, tutorials, shop weapon, chests, rank
    // and account id are, as the lines below show.
    EXPECT_TRUE(d.NickName == "");
    EXPECT_EQ(d.LanguageIndex, 1);
    EXPECT_EQ(d.TutorialsIndex, old.TutorialsIndex);
    EXPECT_EQ(d.CurrentShopWeapon, old.CurrentShopWeapon);
    EXPECT_EQ(d.CurrentChests, 2);
    EXPECT_EQ(d.Rank, 17);
    EXPECT_EQ(d.ServerDbId, old.ServerDbId);
    // The reset takes the item record along, and its owner becomes the new, empty nickname.
    EXPECT_TRUE(DataStore::ItemData->CurrentGemsInInventory.empty());
    EXPECT_TRUE(DataStore::ItemData->UserId == "");
    // The reset is on disk.
    auto saved = IOData::Load<DataUser>(DataStore::name_file);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->ProductionBuild);
    EXPECT_EQ(saved->LanguageIndex, 1);

    // A build that is not a production build makes records that are reset at every run, the
    // first one included.
    DataStoreInGame::Setup dev = Scene();
    dev.ProductionBuild = false;
    // An empty folder makes the next start a first run.
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    log.Clear();
    Restart(dev);
    // The record made by this run already carries the development flag, so it is reset once
    // straight away. The log is not cleared before the second run, which brings the count to 2.
    EXPECT_EQ(log.Count("Reset data"), 1);
    Restart(dev);
    EXPECT_EQ(log.Count("Reset data"), 2);
    EXPECT_FALSE(DataStore::DataUser->ProductionBuild);
}

TEST_F(StartUpTest, ABlankAccountIdGetsAPlaceholder) {
    struct Case {
        engine::String id;
        bool replaced;
    };
    // Blank means null, empty or nothing but white space, tabs and line ends included. " x " has a
    // visible character and stays as it is, spaces and all.
    const Case cases[] = {
        {"   ", true}, {"", true}, {engine::String(), true}, {"\t\n", true},
        {"65f0a1b2c3d4e5f601234567", false}, {" x ", false},
    };
    for (const Case& c : cases) {
        DataUser d = Veteran();
        d.ServerDbId = c.id;
        WritePlayerFile(d);
        WriteItemFile(ItemsOf("Kai"));
        WriteSettingsFile();
        // Each replaced id uses up three draws, so the generator goes back to the seed before
        // every start. The expected id is the nickname followed by those draws.
        engine::Random::SetSeed(kSeed);
        Restart(Scene());
        EXPECT_EQ(DataStore::DataUser->ServerDbId.str(), c.replaced ? "Kai" + Draws(kSeed) : c.id.str()) << c.id.str();
    }
}

TEST_F(StartUpTest, AnItemRecordOfAnotherNicknameIsResetWhenTheRecordSaysNewData) {
    struct Case {
        bool newData;
        engine::String owner;
        bool reset;
    };
    // A reset needs both the NewData flag and an owner that differs from the nickname "Kai". The
    // comparison is exact, so "kai" and a null owner count as different. Without the flag even the
    // record of "Other" is left alone.
    const Case cases[] = {{true, "Other", true}, {true, engine::String(), true}, {true, "Kai", false},
                          {false, "Other", false}, {true, "kai", true}};
    for (const Case& c : cases) {
        DataUser d = Veteran();
        d.NewData = c.newData;
        WritePlayerFile(d);
        ItemData items = ItemsOf("");
        // The owner is set here because ItemsOf takes a C string, which cannot express a null
        // text.
        items.UserId = c.owner;
        WriteItemFile(items);
        WriteSettingsFile();
        Restart(Scene());
        EXPECT_EQ(DataStore::ItemData->CurrentGemsInInventory.empty(), c.reset) << c.owner.str();
        // After a reset the record belongs to the player's nickname; otherwise it keeps the owner
        // it had.
        EXPECT_TRUE(DataStore::ItemData->UserId == (c.reset ? engine::String("Kai") : c.owner)) << c.owner.str();
    }

    // An absent nickname is handed on as absent, so the next start finds the item record its own.
    DataUser unnamed = Veteran();
    unnamed.NickName = engine::String();
    unnamed.NewData = true;
    WritePlayerFile(unnamed);
    WriteItemFile(ItemsOf("Other"));
    WriteSettingsFile();
    Restart(Scene());
    // The first start resets the record of "Other" and stores the null nickname as its owner.
    // Turning it into an empty text would make the two differ again at the next start.
    EXPECT_TRUE(DataStore::ItemData->UserId.IsNull());
    // The gem shows whether the second start resets the record: null now matches null, so it has
    // to survive.
    DataStore::ItemData->CurrentGemsInInventory = {Gems(4)};
    ASSERT_TRUE(DataStore::ItemDataSave());
    Restart(Scene());
    EXPECT_EQ(DataStore::ItemData->CurrentGemsInInventory, (engine::List<Gems>{Gems(4)}));
}

TEST_F(StartUpTest, PartyHeroesWithAnEmptyPotionSlotTakeTheirFavouriteFromTheStock) {
    struct Case {
        const char* what;
        std::int16_t equipped, favourite;
        std::vector<int> stock;
        bool resetDone;
        std::int16_t expectedEquipped;
        std::vector<int> expectedStock;
    };
    // A potion moves from the stock to the hero when the slot is -1 and the favourite is in stock.
    // From {2, 0, 2} the first 2 is taken, which leaves {0, 2}. Favourite 0 is a real potion, and
    // only -1 means none. In the last case the pending reset empties the stock before the heroes
    // are served, so nothing is left to take.
    const Case cases[] = {
        {"favourite in stock twice", -1, 2, {2, 0, 2}, true, 2, {0, 2}},
        {"slot not empty", 1, 2, {2}, true, 1, {2}},
        {"no favourite", -1, -1, {2}, true, -1, {2}},
        {"not in stock", -1, 2, {0}, true, -1, {0}},
        {"favourite 0 of a gained hero", -1, 0, {0}, true, 0, {}},
        {"the one-time reset empties the stock first", -1, 2, {2}, false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataUser d = Veteran();
        d.UnlockedHeroes[0].PotionEquipped = c.equipped;
        d.UnlockedHeroes[0].FavoritePotion = c.favourite;
        d.HeroesOnTeams = {9, 2};  // hero 9 is not owned: skipped
        WritePlayerFile(d);
        ItemData items = ItemsOf("Kai");
        items.CurrentPotions = engine::List<int>(c.stock);
        items.ResetPotions = c.resetDone;
        WriteItemFile(items);
        WriteSettingsFile();
        Restart(Scene());
        EXPECT_EQ(DataStore::DataUser->UnlockedHeroes[0].PotionEquipped, c.expectedEquipped);
        EXPECT_EQ(DataStore::ItemData->CurrentPotions.Items(), c.expectedStock);
        // The flag is set after each of these starts, so the stock is emptied no more than once.
        EXPECT_TRUE(DataStore::ItemData->ResetPotions);
        // A change is saved in both files at once.
        auto player = IOData::Load<DataUser>(DataStore::name_file);
        auto saved = IOData::Load<ItemData>(DataStore::nameItem_file);
        ASSERT_TRUE(player && saved);
        // The files are compared where a potion was taken. Both must carry the change: with only
        // one of them written, the potion would exist twice or not at all after the next start.
        if (c.expectedEquipped != c.equipped && c.resetDone) {
            EXPECT_EQ(player->UnlockedHeroes[0].PotionEquipped, c.expectedEquipped);
            EXPECT_EQ(saved->CurrentPotions.Items(), c.expectedStock);
        }
    }
}

TEST_F(StartUpTest, MissingTimersAndAchievementsAreFilledInMemory) {
    DataUser d = Veteran();
    // Null is saved as absent, so the loaded record really lacks both lists.
    d.DailyQuestsTimer.SetNull();
    d.AchievementsUnlocked.SetNull();
    WritePlayerFile(d);
    WriteItemFile(ItemsOf("Kai"));
    WriteSettingsFile();
    Start();
    EXPECT_EQ(DataStore::DataUser->DailyQuestsTimer, (engine::List<DailyTimer>{DailyTimer(0, engine::DateTime())}));
    EXPECT_EQ(DataStore::DataUser->AchievementsUnlocked, (engine::List<std::uint16_t>{9999}));
    // Filling the lists does not save the player, so the file still lacks them until something
    // else saves the record.
    EXPECT_TRUE(IOData::Load<DataUser>(DataStore::name_file)->AchievementsUnlocked.IsNull());  // memory only
}

TEST_F(StartUpTest, AnUnreadablePlayerFileIsMovedAsideAndThePlayerStartsAsNew) {
    ASSERT_TRUE(Files::Save(File("Cindervault"), "{ not a record"));
    // The item record has the same empty owner as the new player. Its reset below therefore comes
    // from the new player and not from a difference in names.
    WriteItemFile(ItemsOf(""));
    WriteSettingsFile();
    Start();
    ASSERT_TRUE(DataStore::DataUser);
    EXPECT_EQ(DataStore::DataUser->Coins, 500);
    EXPECT_TRUE(log.Contains("Cindervault could not be read"));
    // The new player's reset of the other two files keeps what they held.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Cindervault", "Cindervault.corrupt", "CindervaultItem",
                                                 "CindervaultItem.reset", "CindervaultSkillConfig",
                                                 "CindervaultSkillConfig.reset"}));
    EXPECT_TRUE(IOData::Load<DataUser>(DataStore::name_file));

    // The same for the other two files.
    ASSERT_TRUE(Files::Save(File("CindervaultItem"), "[]"));
    ASSERT_TRUE(Files::Save(File("CindervaultSkillConfig"), R"({"Version":1,"Type":"DataUser","Record":{}})"));
    Restart(Scene());
    ASSERT_TRUE(DataStore::ItemData && DataStore::AutomaticHeroConfigData);
    EXPECT_TRUE(DataStore::AutomaticHeroConfigData->NotActivateOnMovement);
    // Six files were there before; the two files set aside now make eight. The player file was
    // readable this time and adds no copy.
    EXPECT_EQ(FolderNames().size(), 8u);
}

TEST_F(StartUpTest, NothingHappensWhenTheSceneSaysSoOrOnAServer) {
    DataStoreInGame::Setup avoid = Scene();
    avoid.AvoidLoadData = true;
    Start(avoid);
    EXPECT_FALSE(DataStore::DataUser);
    // Batch mode is how a server run is recognised. The start must then leave the store empty and
    // write no file, just as with AvoidLoadData.
    engine::Application::SetBatchMode(true);
    Start();
    EXPECT_FALSE(DataStore::DataUser);
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(StartUpTest, DeveloperOperations) {
    DataUser d = Veteran();
    WritePlayerFile(d);
    WriteItemFile(ItemsOf("Kai"));
    WriteSettingsFile();
    DataStoreInGame& c = Start();

    c.LevelUpHeroes();
    // Reading the file shows that the operation saves by itself: the veteran's hero goes from 12
    // to 13 on disk.
    EXPECT_EQ(IOData::Load<DataUser>(DataStore::name_file)->UnlockedHeroes[0].Level, 13);
    c.LevelDownHeroes();
    EXPECT_EQ(DataStore::DataUser->UnlockedHeroes[0].Level, 12);

    // The count gives indexes from 0 up, so 3 unlocks rings 0, 1 and 2, and a count of 0 unlocks
    // nothing.
    c.UnlockAllItemsByType(3, Item::ItemType::Ring);
    c.UnlockAllItemsByType(0, Item::ItemType::Belt);
    c.UnlockAllWeaponsByType(2, Weapon::WeaponType::Staff);
    EXPECT_EQ(DataStore::DataUser->UnlockedItems,
              (engine::List<ItemUnlocked>{ItemUnlocked(0, Item::ItemType::Ring, 0), ItemUnlocked(1, Item::ItemType::Ring, 0),
                                          ItemUnlocked(2, Item::ItemType::Ring, 0)}));
    // The veteran's own sword and the two staffs.
    EXPECT_EQ(DataStore::DataUser->UnlockedWeapons.size(), 3u);

    c.AddAllGems();
    auto items = IOData::Load<ItemData>(DataStore::nameItem_file);
    ASSERT_TRUE(items);
    // The gem from the file stays in front and 64 more follow, so the last entry, at position 64,
    // has index 63.
    ASSERT_EQ(items->CurrentGemsInInventory.size(), 65u);
    EXPECT_EQ(items->CurrentGemsInInventory[64].GemIndex, 63);

    c.ServerData->AddNewUser("Ana");
    c.NewServerData();
    // The list in memory is dropped first, so the row found after loading can only come from the
    // file.
    DataStore::ServerData.reset();
    DataStore::LoadServerData();
    ASSERT_TRUE(DataStore::ServerData);
    EXPECT_EQ(DataStore::ServerData->ServerUsers.size(), 1u);
    c.ResetServerData();
    DataStore::LoadServerData();
    EXPECT_TRUE(DataStore::ServerData->ServerUsers.empty());
}

}  // namespace

// What the start-up keeps, sets aside and resets when one file is damaged. Whatever happens,
// every file that was there before the start is still there byte for byte, as the live file or
// as a copy set aside.
TEST_F(StartUpTest, ADamagedFileLosesNothingThatWasThere) {
    using Edit = std::function<void(nlohmann::json& record)>;
    // Wraps a change to the record into a function on the file's text. The version and type around
    // the record stay intact, so the start gets as far as reading the fields. The change is
    // captured by value because the returned function outlives this call.
    auto editPlayer = [](Edit edit) {
        return [edit](std::string text) {
            nlohmann::json j = nlohmann::json::parse(text);
            edit(j["Record"]);
            return j.dump();
        };
    };
    // Cutting the text in the middle leaves the JSON unclosed, so it cannot be parsed.
    auto half = [](std::string text) { return text.substr(0, text.size() / 2); };
    // The outcome for a player file that can be read but has a bad value: the record is mended and
    // saved, the damaged text is kept as a copy, and the other two files are not touched.
    const std::vector<std::string> repaired = {"Cindervault", "Cindervault.repaired", "CindervaultItem",
                                               "CindervaultSkillConfig"};
    // The outcome when the player file cannot be used at all: it is set aside, and the new
    // player's reset also replaces the other two files, keeping a copy of each.
    const std::vector<std::string> newPlayer = {"Cindervault",     "Cindervault.corrupt",    "CindervaultItem",
                                                "CindervaultItem.reset", "CindervaultSkillConfig",
                                                "CindervaultSkillConfig.reset"};
    const std::vector<std::string> untouched = {"Cindervault", "CindervaultItem", "CindervaultSkillConfig"};
    struct Case {
        const char* what;
        std::string file;
        std::function<std::string(std::string)> damage;
        std::vector<std::string> kinds;
        // The player record the start installs, from the one written; none for a new player.
        std::function<void(DataUser&)> player;
    };
    // A bad value costs only itself: the field falls back to its default, and a wrong list element
    // is dropped. {3, "x", 8} becomes {3, 8}, the veteran's own list, so nothing else has to be
    // changed in the expected record. Size matters for the whole file: a text of 17 << 20
    // characters, about 17.8 million, makes it unreadable, while 2 << 20, about 2.1 million, loads
    // unchanged.
    const Case cases[] = {
        {"a truncated player file", "Cindervault", half, newPlayer, nullptr},
        {"a player file holding another record type", "Cindervault",
         [](std::string) { return engine::json::Dump(nlohmann::json{{"Version", 1}, {"Type", "ItemData"}, {"Record", {}}}); },
         newPlayer, nullptr},
        {"a player file larger than any record", "Cindervault",
         editPlayer([](nlohmann::json& r) { r["LastCode"] = std::string(17 << 20, 'x'); }), newPlayer, nullptr},
        {"a truncated item file", "CindervaultItem", half,
         {"Cindervault", "CindervaultItem", "CindervaultItem.corrupt", "CindervaultSkillConfig"}, [](DataUser&) {}},
        {"a number out of its range", "Cindervault", editPlayer([](nlohmann::json& r) { r["Rank"] = 70000; }), repaired,
         [](DataUser& d) { d.Rank = 0; }},
        {"a date of no kind", "Cindervault", editPlayer([](nlohmann::json& r) { r["EnergyTimer"]["Kind"] = 7; }),
         repaired, [](DataUser& d) { d.EnergyTimer = engine::DateTime(); }},
        {"an enumeration value that names no member", "Cindervault",
         editPlayer([](nlohmann::json& r) { r["CurrentShopWeapon"][0]["WeaponType"] = 99; }), repaired,
         [](DataUser& d) { d.CurrentShopWeapon[0].WeaponType = WeaponUnlocked().WeaponType; }},
        {"a list element of the wrong shape", "Cindervault",
         editPlayer([](nlohmann::json& r) { r["TutorialsIndex"] = nlohmann::json::array({3, "x", 8}); }), repaired,
         [](DataUser&) {}},
        {"a field of the wrong shape in a listed record", "Cindervault",
         editPlayer([](nlohmann::json& r) { r["UnlockedHeroes"][0]["Level"] = "high"; }), repaired,
         [](DataUser& d) { d.UnlockedHeroes[0].Level = HeroUnlocked().Level; }},
        {"a huge text", "Cindervault", editPlayer([](nlohmann::json& r) { r["LastCode"] = std::string(2 << 20, 'x'); }),
         untouched, [](DataUser& d) { d.LastCode = std::string(2 << 20, 'x'); }},
        {"a development-build record", "Cindervault",
         editPlayer([](nlohmann::json& r) { r["ProductionBuild"] = false; }),
         {"Cindervault", "Cindervault.reset", "CindervaultItem", "CindervaultItem.reset", "CindervaultSkillConfig",
          "CindervaultSkillConfig.reset"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies set aside by the case before would show up in Kinds, so every case begins with an
        // empty folder.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        WritePlayerFile(Veteran());
        WriteItemFile(ItemsOf("Kai"));
        AutomaticHeroConfigData settings = DataStoreInGame::DefaultSettingsRecord();
        // The default is true. With the changed value the written file differs from what a reset
        // would write, so the byte comparison at the end cannot succeed by accident.
        settings.NotActivateOnMovement = false;
        ASSERT_TRUE(IOData::Save(settings, DataStore::nameSkillConfig_file));
        std::string damaged;
        // The damage is done on the raw text through Files, since saving through IOData would
        // write a well-formed record again.
        ASSERT_TRUE(Files::Load(File(c.file), damaged));
        damaged = c.damage(damaged);
        ASSERT_TRUE(Files::Save(File(c.file), damaged));
        // Taken after the damage, so the damaged text is itself among those that must survive.
        std::vector<std::string> before;
        for (const char* name : {"Cindervault", "CindervaultItem", "CindervaultSkillConfig"}) {
            before.emplace_back();
            ASSERT_TRUE(Files::Load(File(name), before.back()));
        }

        Restart(Scene());
        EXPECT_EQ(Kinds(), c.kinds);
        // A case without a player function expects a new player, recognised by the 500 start
        // coins. For the others the whole record is compared, so a repair that touched a second
        // field would fail.
        if (c.player) {
            DataUser expected = Veteran();
            c.player(expected);
            EXPECT_TRUE(*DataStore::DataUser == expected);
        } else {
            EXPECT_EQ(DataStore::DataUser->Coins, 500);
        }
        // Looks for each old text in all files of the folder, whatever their names, and wants an
        // exact match. Once it is found, the short circuit spares loading the rest.
        for (const std::string& text : before) {
            bool kept = false;
            for (const std::string& name : FolderNames()) {
                std::string now;
                kept = kept || (Files::Load(File(name), now) && now == text);
            }
            // Only the start of the text is printed, as it can be many megabytes long.
            EXPECT_TRUE(kept) << text.substr(0, 80);
        }
    }
}
