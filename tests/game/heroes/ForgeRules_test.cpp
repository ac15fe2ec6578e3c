// The forge's rules on small tables: upgrade prices, sockets, the gem fit, gains, the property
// text, and merging (power, result, price, the draw over many seeds, the gem achievements).
#include <gtest/gtest.h>

#include <set>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Random.h"
#include "engine/core/TestWorld.h"
#include "engine/io/Paths.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/IOData.h"
#include "game/data/tables/Item.h"
#include "game/data/tables/Weapon.h"
#include "tests/engine/io/TempDir.h"
#include "game/data/tables/Achievements.h"
#include "game/heroes/ForgeRules.h"

namespace {

using Kind = ObjectSelectedType;
// These numbers pick rows in the socket table, index the candidate lists and are cast straight to
// Gem::GemRarity, so they must stay equal to the enum's values.
constexpr int kNormal = 0, kRare = 1, kEpic = 2, kLegendary = 3;

// A step adds 100 times the item level: the legendary weapon of level 10 goes 3000, 4000, 5000.
// The epic accessory of level 5 fits the same pattern, since its third step costs 2100 here and
// its first costs 1100 in the upgrade test below, two steps of 500 apart.
TEST(ForgeRules, PricesFollowTheLevelTheStepAndTheRarity) {
    // A price of -1 means there is no further upgrade, and is expected at level 3 as well as at
    // the out-of-range level 7. The Others row still has a price at level 3, so that cap does not
    // hold for every kind.
    struct Case {
        Kind kind;
        int itemLevel, rarity, level, price;
    } cases[] = {
        {Kind::Weapon, 10, kLegendary, 0, 3000},   {Kind::Weapon, 10, kLegendary, 1, 4000},
        {Kind::Weapon, 10, kLegendary, 2, 5000},   {Kind::Weapon, 10, kLegendary, 3, -1},
        {Kind::Weapon, 1, kNormal, 0, 500},        {Kind::Weapon, 7, kRare, 2, 2900},
        {Kind::Accessories, 5, kEpic, 2, 2100},    {Kind::Accessories, 5, kEpic, 3, -1},
        {Kind::Accessories, 1, kNormal, 0, 300},   {Kind::Others, 40, kEpic, 3, 100},
        {Kind::Weapon, 10, kLegendary, 7, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Forge::NextUpgradePrice(c.kind, c.itemLevel, c.rarity, c.level), c.price)
            << static_cast<int>(c.kind) << " level " << c.level << " rarity " << c.rarity;
}

// The shown count follows the rarity alone, while the usable count also needs upgrade levels. A
// legendary shows two sockets from level 0, but one becomes usable at level 2 and the second at
// level 3.
TEST(ForgeRules, SocketsByRarityAndLevel) {
    // {shown, usable at levels 0..3}
    const int table[4][5] = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {2, 0, 0, 1, 2}};
    for (int rarity = 0; rarity < 4; ++rarity)
        for (int level = 0; level <= 3; ++level) {
            Forge::Sockets s = Forge::SocketsFor(rarity, level);
            EXPECT_EQ(s.Shown, table[rarity][0]) << rarity;
            // Column 0 holds the shown count, so a level's usable count sits one column further
            // on: a legendary at level 2 reads table[3][3], which is 1.
            EXPECT_EQ(s.Usable, table[rarity][level + 1]) << rarity << " at " << level;
        }
}

// The level check includes equality: a gem of level 10 fits items of level 10 and 11 but not 9.
TEST(ForgeRules, AGemFitsUpToTheItemsLevelAndGainsAreTheSameAtEveryStep) {
    Gem g;
    g.GemLevel = 10;
    EXPECT_TRUE(Forge::GemFits(g, 10));
    EXPECT_TRUE(Forge::GemFits(g, 11));
    EXPECT_FALSE(Forge::GemFits(g, 9));
    // The gain is 15 percent of the stat rounded up, so 7 gives 1.05 and then 2, and a stat of 1
    // still gains 1. The 16 for 100 fits single precision, where 100 x 0.15 lands just above 15
    // and the ceiling lifts it; 20 x 0.15 rounds to exactly 3. Changing the float type or the
    // order of the arithmetic can therefore change this result.
    for (auto [stat, gain] : {std::pair{100, 16}, {20, 3}, {7, 2}, {0, 0}, {1, 1}}) EXPECT_EQ(Forge::UpgradeGain(stat), gain) << stat;
    const FiveValues stats{100, 20, 7, 0, 1};
    // With the same stats passed in, levels 0, 1 and 2 must give the same five gains; the level
    // matters only from 3 on, where nothing is left to gain.
    for (int level : {0, 1, 2}) EXPECT_EQ(Forge::Gains(stats, level), (FiveValues{16, 3, 2, 0, 1})) << level;
    EXPECT_EQ(Forge::Gains(stats, 3), (FiveValues{})) << "nothing to gain at the top";
    // The fill values are fixed steps rather than exact thirds, so level 1 is 0.3 and level 2 is
    // 0.6, with the bar full at level 3.
    for (auto [level, fill] : {std::pair{0, 0.f}, {1, 0.3f}, {2, 0.6f}, {3, 1.f}}) EXPECT_FLOAT_EQ(Forge::StepBar(level), fill);
}

// Stands in for the translation lookup. Three keys return sentences with placeholders, so the
// number formatting can be checked; any other key comes back unchanged, which lets a test see
// exactly which key a property asked for.
std::string Word(const std::string& key) {
    if (key == "BuffLife") return "+#value% life";
    if (key == "PoisonAttack") return "#replace2% chance to poison for #value%";
    if (key == "StopMovementPercent") return "#value% to root for #replace2 s";
    return key;
}

TEST(ForgeRules, ThePropertyTextHasOneLinePerPropertyInTheTablesOrder) {
    // One percentage and one flag cover both kinds of line: 0.15 is scaled to 15 and put in place
    // of #value inside the colour tag, while the flag prints its bare word. A line starts with a
    // dash and ends with a space and a line break.
    Gem example;
    example.BuffLife = 0.15f;
    example.DamageSplash = true;
    EXPECT_EQ(Forge::GemProperties(example, Word), "-+<color=green>15</color>% life \n-DamageSplash \n");
    EXPECT_EQ(Forge::GemProperties(Gem{}, Word), "") << "a gem with no property";

    // A row sets one property, or one chance with its companion value, on a blank gem. The setters
    // capture nothing, so they convert to plain function pointers. In the two-value rows #replace2
    // takes the second number: poison puts the chance 0.25 there as 25 and 0.035 in #value as 3.5,
    // while the root time 1.25 stays in seconds, unscaled.
    struct Case {
        void (*set)(Gem&);
        std::string line;
    } rows[] = {
        {[](Gem& g) { g.BuffAttack = 0.2f; }, "BuffAttack"},
        {[](Gem& g) { g.BuffMagic = 0.1f; }, "BuffMagAttack"},
        {[](Gem& g) { g.BuffDefence = 0.1f; }, "BuffDefence"},
        {[](Gem& g) { g.BuffMagicDefence = 0.1f; }, "BuffMagicDefence"},
        {[](Gem& g) { g.DamageReduction = 0.1f; }, "DamageReduction"},
        {[](Gem& g) { g.MagicDamageReduction = 0.1f; }, "MagicDamageReduction"},
        {[](Gem& g) { g.HealReductionOnTarget = 0.1f; }, "HealReductionOnTarget"},
        {[](Gem& g) { g.CriticalPercent = 0.1f; }, "CriticalPercent"},
        {[](Gem& g) { g.SkillCooldownReduction = 1.5f; }, "SkillCooldownReduction"},
        {[](Gem& g) { g.PiercingDamage = true; }, "PiercingAttack"},
        {[](Gem& g) { g.StunChance = 0.05f; }, "MiniStun"},
        {[](Gem& g) { g.LifeSteal = 0.1f; }, "LifeSteal"},
        {[](Gem& g) { g.ReduceCriticalChance = 0.1f; }, "ReduceCriticalChance"},
        {[](Gem& g) { g.ReduceStopMovementChance = 0.1f; }, "ReduceStopMovementChance"},
        {[](Gem& g) { g.ReducePoisonChance = 0.1f; }, "ReducePoisonChance"},
        {[](Gem& g) { g.PoisonChance = 0.25f, g.PoisonPercentDamage = 0.035f; },
         "<color=green>25</color>% chance to poison for <color=green>3.5</color>%"},
        {[](Gem& g) { g.StopMovementPercent = 0.1f, g.StopMovementTime = 1.25f; },
         "<color=green>10</color>% to root for <color=green>1.25</color> s"},
        {[](Gem& g) { g.PoisonPercentDamage = 0.5f; }, ""},  // no chance, no line
    };
    for (const Case& c : rows) {
        // A fresh gem per row keeps a property set by an earlier row from adding a line to this
        // one.
        Gem g;
        c.set(g);
        // An empty expected line means no text at all, without even the dash. That is the case for
        // poison damage with a chance of zero.
        EXPECT_EQ(Forge::GemProperties(g, Word), c.line.empty() ? "" : "-" + c.line + " \n");
    }
    // Life is set last but printed first, since the order of the lines comes from the property
    // table and not from the assignments.
    Gem both;
    both.ReducePoisonChance = 0.1f;
    both.BuffLife = 0.05f;
    EXPECT_EQ(Forge::GemProperties(both, Word), "-+<color=green>5</color>% life \n-ReducePoisonChance \n");
}

// Supplies a small gem table in which a gem's position is its index. Indices 0 to 3 are one gem of
// each rarity, 4 is a normal gem not sold, 5 a legendary reward gem, 6 a second normal and 7 a
// second epic. The expected values in the tests depend on this order, so new gems belong at the
// end.
class Merging : public ::testing::Test {
protected:
    Merging() {
        for (auto [rarity, notSold, reward] : {std::tuple{kNormal, false, false}, {kRare, false, false},
                                               {kEpic, false, false}, {kLegendary, false, false},
                                               {kNormal, true, false}, {kLegendary, false, true},
                                               {kNormal, false, false}, {kEpic, false, false}}) {
            Gem g;
            g.GemRarityType = static_cast<Gem::GemRarity>(rarity);
            g.NotSoldOnShop = notSold;
            g.RewardGem = reward;
            table.Gems.push_back(g);
        }
    }
    engine::test::World w;
    GemsDb table{engine::List<Gem>::Empty()};
};

// A gem counts its rarity plus one, so {2, 2, 1} gives 3 + 3 + 2 = 8. The results begin at power 3
// for normal, 4 for rare, 8 for epic and 12 for legendary in these rows, and the price is 1000 per
// point of power.
TEST_F(Merging, PowerResultAndPriceOfTheExamples) {
    struct Case {
        std::vector<int> gems;
        int power;
        // Empty when the power is too low to make a gem, as with two normal gems at power 2. Such
        // a merge still has a price of 2000, so a price above zero does not prove that the merge
        // is possible.
        std::optional<Gem::GemRarity> result;
        int price, steps;
        float bar;
    } cases[] = {
        {{0}, 1, {}, 0, 0, 0.f},
        {{0, 1}, 3, Gem::GemRarity::Normal, 3000, 1, 0.f},
        {{1, 1}, 4, Gem::GemRarity::Rare, 4000, 2, 0.3f},
        {{3, 3}, 8, Gem::GemRarity::Epic, 8000, 3, 0.6f},
        {{3, 3, 3}, 12, Gem::GemRarity::Legendary, 12000, 4, 1.f},
        {{0, 6}, 2, {}, 2000, 0, 0.f},
        {{2, 2, 1}, 8, Gem::GemRarity::Epic, 8000, 3, 0.6f},
    };
    for (const Case& c : cases) {
        const int power = Forge::MergePower(c.gems, table);
        EXPECT_EQ(power, c.power);
        EXPECT_EQ(Forge::ResultRarity(power), c.result) << power;
        // The gem count is passed along because a single gem costs 0 although its power is 1.
        EXPECT_EQ(Forge::MergePrice(power, static_cast<int>(c.gems.size())), c.price) << power;
        EXPECT_EQ(Forge::PowerSteps(power), c.steps) << power;
        EXPECT_FLOAT_EQ(Forge::PowerBar(power), c.bar) << power;
    }
    // An index outside the table adds nothing and is logged, so {0, 40} has the power of gem 0
    // alone.
    EXPECT_EQ(Forge::MergePower({0, 40}, table), 1);
    EXPECT_TRUE(w.Logged("Forge: gem 40 is not in the gem table; not counted"));
}

// MergeCandidates sorts the table's indices into one list per rarity, leaving out gems 4 and 5.
// DrawMergeResult then turns a power into a rarity and picks from that rarity's list, returning an
// index into the gem table.
TEST_F(Merging, TheDrawYieldsEveryCandidateOfTheRarityAndNothingExcluded) {
    const Forge::Candidates c = Forge::MergeCandidates(table);
    EXPECT_EQ(c[kNormal], (std::vector<int>{0, 6}));
    EXPECT_EQ(c[kLegendary], (std::vector<int>{3}));
    std::set<int> normal, epic;
    // Two hundred separately seeded sources give both candidates of a rarity ample room to turn
    // up, and the sets collect whatever came out. An index that should be excluded would show up
    // as an extra member.
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        engine::RandomSource random(seed);
        normal.insert(Forge::DrawMergeResult(3, c, random));
        // Power 9 lies between the epic start at 8 and the legendary start at 12, so the draw must
        // still choose between the two epic gems, 2 and 7.
        epic.insert(Forge::DrawMergeResult(9, c, random));
        EXPECT_EQ(Forge::DrawMergeResult(13, c, random), 3) << "the reward gem never comes out";
    }
    EXPECT_EQ(normal, (std::set<int>{0, 6})) << "the gem not sold never comes out";
    EXPECT_EQ(epic, (std::set<int>{2, 7}));
    engine::RandomSource random(7);
    // Power 2 has no result rarity, so there is no list to draw from and the answer is -1. Callers
    // must check for it before using the value as an index.
    EXPECT_EQ(Forge::DrawMergeResult(2, c, random), -1);
    Forge::Candidates none = c;
    none[kRare].clear();
    // Power 5 means a rare gem, and its list was just emptied. This -1 comes with a log line, and
    // the rarity number in that line is kRare.
    EXPECT_EQ(Forge::DrawMergeResult(5, none, random), -1) << "an empty list makes nothing";
    EXPECT_TRUE(w.Logged("Forge: no gem of rarity 1 can come out of a merge"));
    EXPECT_EQ(Forge::DrawMergeResult(3, none, random) >= 0, true) << "an empty unrelated list does not matter";
}

// Keeps the unlocked ids in the order of the calls, so a test can compare both the ids and their
// order.
struct Recorder : Forge::AchievementUnlocker {
    std::vector<std::uint16_t> ids;
    void UnlockAchievement(std::uint16_t id) override { ids.push_back(id); }
};

// Of the five rows only 10 and 11 pass for a rare gem: 12 is for epic gems, 13 has quantity 0 and
// 14 is already unlocked. Row 11 asks for quantity 5 and still unlocks on a single gem, so the
// quantity acts as a switch for gem achievements, not as a count to reach.
TEST(ForgeRules, ANewGemUnlocksEveryLockedGemAchievementOfItsRarity) {
    AchievementsDb table;
    table.Achievements = engine::List<AchievementsDb::Achievement>::Empty();
    for (auto [id, rarity, quantity] : {std::tuple{10, kRare, 1}, {11, kRare, 5}, {12, kEpic, 1}, {13, kRare, 0}, {14, kRare, 1}}) {
        AchievementsDb::Achievement a;
        a.AchievementId = static_cast<std::uint16_t>(id);
        a.GemRarity = static_cast<Gem::GemRarity>(rarity);
        a.GemQuantity = static_cast<std::uint16_t>(quantity);
        table.Achievements.push_back(a);
    }
    DataUser user;
    // The id 9999 matches no row of the table, so it must not affect the result, while 14 must be
    // held back.
    user.AchievementsUnlocked = {9999, 14};
    Gem rare;
    rare.GemRarityType = Gem::GemRarity::Rare;
    Recorder r;
    Forge::CheckGemAchievements(rare, user, table, r);
    EXPECT_EQ(r.ids, (std::vector<std::uint16_t>{10, 11}));
    Gem legendary;
    legendary.GemRarityType = Gem::GemRarity::Legendary;
    Recorder none;
    Forge::CheckGemAchievements(legendary, user, table, none);
    EXPECT_TRUE(none.ids.empty());
    // A null list is a different case from an empty one: with no list to check against, nothing is
    // unlocked, even for the rare gem that unlocked two achievements above.
    user.AchievementsUnlocked = engine::List<std::uint16_t>::Null();
    Forge::CheckGemAchievements(rare, user, table, none);
    EXPECT_TRUE(none.ids.empty()) << "no list, no unlock";
}


// --- the changes, on records saved in a folder of their own ------------------------------------

std::string FileText(const std::string& name) {
    // Binary mode keeps line endings untouched, so two reads compare the stored bytes. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(IOData::PathOf(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the forge's changes on real records. The constructor points the data path at a folder of
// this test and fills DataStore with new records; the destructor undoes both, because DataStore
// and the path are shared by the whole process.
class ForgeChanges : public ::testing::Test {
protected:
    ForgeChanges() {
        // This has to come before anything is saved, or the records would be written to whatever
        // path was set earlier.
        engine::Paths::SetPersistentDataPath(dir.Path());
        DataStore::Clear();
        DataStore::DataUser = std::make_shared<DataUser>();
        DataStore::ItemData = std::make_shared<ItemData>();
        DataStore::ItemData->WeaponsExtraProperties = engine::List<WeaponsExtraProperties>::Empty();
        DataStore::ItemData->ItemExtraProperties = engine::List<ItemExtraProperties>::Empty();
        DataStore::ItemData->CurrentGemsInInventory = engine::List<Gems>::Empty();
        legendary.WeaponLevel = 10;
        legendary.RarityType = Item::ItemRarity::Legendary;
        ring.ItemLevel = 5;
        ring.ItemRarityType = Item::ItemRarity::Epic;
        // The gem indices used below are 0, normal of level 1; 1, rare of level 10; 2, legendary
        // of level 11; and 3, rare of level 4. The weapon has level 10, so gem 1 just fits and gem
        // 2 is one level too high.
        for (auto [rarity, level] : {std::pair{kNormal, 1}, {kRare, 10}, {kLegendary, 11}, {kRare, 4}}) {
            Gem g;
            g.GemRarityType = static_cast<Gem::GemRarity>(rarity);
            g.GemLevel = level;
            gems.Gems.push_back(g);
        }
        // The returned value names the owned copy, and its stock number is later needed to find
        // that copy's upgrade record.
        sword = user().UnlockWeapon(0, Weapon::WeaponType::Sword);
        user().UnlockItem(0, Item::ItemType::Ring);
        band = ItemUnlocked(0, Item::ItemType::Ring, 0);
    }
    ~ForgeChanges() override {
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
    }
    static DataUser& user() { return *DataStore::DataUser; }
    static ItemData& items() { return *DataStore::ItemData; }
    // Replaces the whole inventory, so the list given is exactly what is held, duplicates and
    // order included.
    void Hold(std::vector<int> held) {
        items().CurrentGemsInInventory = engine::List<Gems>::Empty();
        for (int g : held) items().CurrentGemsInInventory.push_back(Gems(g));
    }
    std::vector<int> Held() const {
        std::vector<int> out;
        for (const Gems& g : items().CurrentGemsInInventory) out.push_back(g.GemIndex);
        return out;
    }
    int Level() const { return user().CurrentUpgradeLevel(0, Weapon::WeaponType::Sword, sword.WeaponNumberInStock); }
    // Saves both records, runs the refused change and finds records and files as they were.
    template <class F>
    void ExpectUnchanged(const char* name, F change) {
        SCOPED_TRACE(name);
        // Saving first brings the files in line with the values a test has just set in memory;
        // otherwise the files could be out of date before the change even runs.
        DataStore::Save();
        DataStore::ItemDataSave();
        const DataUser u = user();
        const ItemData i = items();
        const std::string userFile = FileText(DataStore::name_file), itemFile = FileText(DataStore::nameItem_file);
        change();
        EXPECT_EQ(user(), u);
        EXPECT_EQ(items(), i);
        EXPECT_EQ(FileText(DataStore::name_file), userFile);
        EXPECT_EQ(FileText(DataStore::nameItem_file), itemFile);
    }

    engine::test::TempDir dir;
    engine::test::World w;
    GemsDb gems{engine::List<Gem>::Empty()};
    Weapon legendary;
    Item ring;
    WeaponUnlocked sword;
    ItemUnlocked band;
};

TEST_F(ForgeChanges, ALegendaryIsUpgradedToThreeForItsPricesAndNoFurther) {
    Forge::ForgeOperations forge(user(), gems);
    // The first step costs 3000, so this is the closest amount that must still be refused.
    user().Coins = 2999;
    ExpectUnchanged("one coin short", [&] {
        EXPECT_EQ(forge.UpgradeWeapon(sword, legendary), Forge::ForgeOutcome::NotEnoughCoins);
    });
    // The sum of the three steps: 12000 falls to 9000, then 5000, then 0.
    user().Coins = 3000 + 4000 + 5000;
    EXPECT_EQ(forge.UpgradeWeapon(sword, legendary), Forge::ForgeOutcome::Done);
    EXPECT_EQ(Level(), 1) << "the first upgrade makes the record at 1";
    EXPECT_EQ(user().Coins, 9000);
    EXPECT_EQ(forge.UpgradeWeapon(sword, legendary), Forge::ForgeOutcome::Done);
    EXPECT_EQ(forge.UpgradeWeapon(sword, legendary), Forge::ForgeOutcome::Done);
    EXPECT_EQ(Level(), 3);
    EXPECT_EQ(user().Coins, 0) << "coins equal to the price are enough";
    // Nothing in the test saves after the upgrades, and the last explicit save held 2999 coins, so
    // a stored 0 shows that the forge wrote the record itself.
    auto saved = IOData::Load<DataUser>(DataStore::name_file);
    auto savedItems = IOData::Load<ItemData>(DataStore::nameItem_file);
    ASSERT_TRUE(saved && savedItems);
    EXPECT_EQ(saved->Coins, 0);
    EXPECT_EQ(*savedItems, items());
    // With plenty of coins, the refusals that follow must come from the level cap and the
    // ownership check, not from the price.
    user().Coins = 100000;
    ExpectUnchanged("at level 3", [&] { EXPECT_EQ(forge.UpgradeWeapon(sword, legendary), Forge::ForgeOutcome::Refused); });
    ExpectUnchanged("a copy not owned", [&] {
        EXPECT_EQ(forge.UpgradeWeapon(WeaponUnlocked(5, Weapon::WeaponType::Sword, 0), legendary), Forge::ForgeOutcome::Refused);
    });
    EXPECT_EQ(forge.UpgradeItem(band, ring), Forge::ForgeOutcome::Done);
    EXPECT_EQ(user().Coins, 100000 - 1100);
}

TEST_F(ForgeChanges, SocketingChecksTheCopyTheSocketsAndTheGem) {
    Forge::ForgeOperations forge(user(), gems);
    Hold({0, 1, 2, 1});
    ExpectUnchanged("no usable socket at level 0", [&] { EXPECT_FALSE(forge.SocketWeapon(sword, legendary, 0)); });
    // Adds the upgrade record by hand at level 2, which opens one socket on a legendary without
    // paying for upgrades.
    WeaponsExtraProperties record(0, Weapon::WeaponType::Sword, sword.WeaponNumberInStock);
    record.WeaponUpgradeLevel = 2;
    items().WeaponsExtraProperties.push_back(record);
    ExpectUnchanged("a gem above the item's level", [&] { EXPECT_FALSE(forge.SocketWeapon(sword, legendary, 2)); });
    // Gem 3 has level 4 and would fit the weapon, so the missing inventory entry is what refuses
    // it.
    ExpectUnchanged("a gem not held", [&] { EXPECT_FALSE(forge.SocketWeapon(sword, legendary, 3)); });
    ExpectUnchanged("a copy not owned", [&] {
        EXPECT_FALSE(forge.SocketWeapon(WeaponUnlocked(0, Weapon::WeaponType::Sword, 7), legendary, 1));
    });
    EXPECT_TRUE(forge.SocketWeapon(sword, legendary, 1)) << "a gem of the item's very level fits";
    // Of the two copies of gem 1 the first entry leaves, and the others keep their order.
    EXPECT_EQ(Held(), (std::vector<int>{0, 2, 1}));
    ExpectUnchanged("every usable socket full at level 2", [&] { EXPECT_FALSE(forge.SocketWeapon(sword, legendary, 0)); });
    items().WeaponsExtraProperties[0].WeaponUpgradeLevel = 3;
    EXPECT_TRUE(forge.SocketWeapon(sword, legendary, 0));
    // Gems are listed in the order they were socketed, gem 1 and then gem 0.
    EXPECT_EQ(user().GetGemsOnWeapon(0, Weapon::WeaponType::Sword, sword.WeaponNumberInStock),
              (std::vector<std::uint16_t>{1, 0}));
    auto savedItems = IOData::Load<ItemData>(DataStore::nameItem_file);
    EXPECT_EQ(*savedItems, items());

    // An epic ring at level 3 without a record (a damaged item file): the records answer false.
    items().ItemExtraProperties = engine::List<ItemExtraProperties>::Empty();
    ExpectUnchanged("a copy without a record", [&] { EXPECT_FALSE(forge.SocketItem(band, ring, 0)); });
}

TEST_F(ForgeChanges, AMergeIsCheckedWholeThenChangesBothRecordsOnce) {
    Forge::ForgeOperations forge(user(), gems);
    engine::RandomSource random(3);
    // Gem 1 is held twice and gem 0 once. The refused merges run first on this same state, so any
    // of them that took a gem or coins would also upset the merge that succeeds.
    Hold({1, 0, 1, 3});
    user().Coins = 4000;
    ExpectUnchanged("one gem", [&] { EXPECT_EQ(forge.Merge({1}, 1, random).Outcome, Forge::ForgeOutcome::Refused); });
    ExpectUnchanged("power 2", [&] { EXPECT_EQ(forge.Merge({0, 0}, 2, random).Outcome, Forge::ForgeOutcome::Refused); });
    // The power 1 + 1 + 2 = 4 would be enough, but gem 0 is listed twice and held once, so copies
    // have to be counted and not merely found.
    ExpectUnchanged("a merged gem gone", [&] {
        EXPECT_EQ(forge.Merge({0, 0, 1}, 3, random).Outcome, Forge::ForgeOutcome::Refused);
    });
    // Power 2 + 1 + 2 = 5 costs 5000 against the 4000 coins held.
    ExpectUnchanged("coins short", [&] {
        EXPECT_EQ(forge.Merge({1, 0, 3}, 3, random).Outcome, Forge::ForgeOutcome::NotEnoughCoins);
    });
    // Two rare gems give power 4, which costs all 4000 coins and yields a rare gem. Gems 1 and 3
    // are the rare ones, and the test accepts either, so it does not depend on the draw of this
    // seed.
    auto r = forge.Merge({1, 1}, 2, random);
    ASSERT_EQ(r.Outcome, Forge::ForgeOutcome::Done);
    EXPECT_TRUE(r.NewGem == 1 || r.NewGem == 3) << "a rare gem";
    EXPECT_EQ(Held(), (std::vector<int>{0, 3, r.NewGem})) << "the first entries leave, the new gem at the end";
    EXPECT_EQ(user().Coins, 0);
    EXPECT_EQ(IOData::Load<DataUser>(DataStore::name_file)->Coins, 0);
    EXPECT_EQ(*IOData::Load<ItemData>(DataStore::nameItem_file), items());
}

}  // namespace
