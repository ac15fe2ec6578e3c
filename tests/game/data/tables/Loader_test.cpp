// Loading the tables: the fixture pack loads, and each kind of bad table is refused with a
// message naming the file, the entry and the field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/data/tables/AssetsRoot.h"
#include "game/data/tables/GameData.h"

namespace fs = std::filesystem;

namespace {

// The path is built from the source directory given at compile time, so the tests find the
// fixtures whatever directory they are started from. GameData::Load takes this folder and reads
// the JSON files in its "tables" subfolder, the same layout that ScratchPack reproduces.
const std::string kFixtures = std::string(CV_SOURCE_DIR) + "/tests/game/data/tables/fixtures";

// A copy of the fixture pack that a case may spoil; removed afterwards.
class ScratchPack {
public:
    ScratchPack() {
        // The process id keeps test programs running side by side apart, and the counter keeps
        // packs within one process apart. The third pack made in process 812 is cv-tables-812-3.
        root_ = fs::temp_directory_path() / ("cv-tables-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
        // Process ids are reused, so a run that died before its destructor ran may have left a
        // folder of this name. Clearing it first stops old files from mixing with the fresh copy.
        fs::remove_all(root_);
        // The copy below creates only the last folder, "tables", so its parent has to exist first.
        fs::create_directories(root_);
        // Without copy options, the files directly inside the folder are copied but its subfolders
        // are not. A fixture placed in a subfolder would need the recursive option here.
        fs::copy(kFixtures + "/tables", root_ / "tables");
    }
    // The object owns its folder on disk. Keep it alive until the load and the checks on its
    // result are done, and do not copy it, since each copy would delete the same folder.
    ~ScratchPack() { fs::remove_all(root_); }
    // This is the folder above "tables", as Load and SetAssetsRoot expect it. Passing the "tables"
    // folder itself would make the loader look one level too deep.
    std::string Root() const { return root_.string(); }
    // The refusal tests compare this path as text with the start of the error message, so it has
    // to be spelled the way the loader builds it from Root().
    fs::path File(const std::string& name) const { return root_ / "tables" / name; }

    // Parsing throws on malformed text, so a broken fixture ends the test here with an exception
    // instead of passing for a refusal by the loader.
    nlohmann::json Read(const std::string& name) const {
        std::ifstream in(File(name));
        return nlohmann::json::parse(in);
    }
    void Write(const std::string& name, const nlohmann::json& value) const { WriteText(name, value.dump(1)); }
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file. The following Load therefore sees the whole text. An existing file is
    // replaced, not appended to.
    void WriteText(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }

private:
    // Shared by all packs of the process and not synchronised, so packs should be created from one
    // thread.
    static inline int count_ = 0;
    fs::path root_;
};

TEST(GameDataLoad, ReadsThePackAndLinksHeroesToTheirWeaponTables) {
    GameData::LoadResult loaded = GameData::Load(kFixtures);
    // A failed load gives a null Data and a reason in Error. The assertion ends the test before
    // the dereference below and prints that reason.
    ASSERT_NE(loaded.Data, nullptr) << loaded.Error;
    // This refers into the load result, so `loaded` has to outlive `data` and the references taken
    // from it.
    const GameData& data = *loaded.Data;
    ASSERT_EQ(data.HeroDB().Heroes.size(), 1u);
    const Hero& hero = data.HeroDB().Heroes[0];
    // The hero's entry in the file gives only a weapon type; loading resolves it to a table. The
    // link is asserted first because the next line reads through it.
    ASSERT_NE(hero.WeaponDb.Table, nullptr);
    EXPECT_EQ(hero.WeaponDb->Weapons[0].Name, "Test Sword");
    EXPECT_EQ(hero.HeroSkills.Skills[1].LaunchType, Skill::SkillLaunchType::AreaAttack);
    // Enemies have weapon tables of their own but share the accessories and gems.
    EXPECT_EQ(data.EnemiesDB().Heroes[0].WeaponDb->Weapons[0].Name, "Test Knife");
    EXPECT_EQ(data.EnemiesDB().ItemDbs.size(), 3u);
    EXPECT_EQ(data.EnemiesDB().GemsDb.Gems.size(), 1u);
    // Addresses are compared, not contents: the hero database has to hand out the very table held
    // by the loaded data, not a copy of it. A type without a table gives null, as the Back and Bow
    // lookups show.
    EXPECT_EQ(data.HeroDB().GetItemDb(Item::ItemType::Ring), &data.ItemDbs()[0]);
    EXPECT_EQ(data.HeroDB().GetItemDb(Item::ItemType::Back), nullptr);
    EXPECT_EQ(data.HeroDB().GetWeaponDb(Weapon::WeaponType::Sword), &data.WeaponDbs()[0]);
    EXPECT_EQ(data.HeroDB().GetWeaponDb(Weapon::WeaponType::Bow), nullptr);
    EXPECT_NE(data.LevelsDb().GetMissionById(1), nullptr);
    EXPECT_EQ(data.BotDb().Bots[0].HeroUnlocks[0].Level, 3);
}

// One way to spoil the pack and the refusal it must cause. It stays an aggregate so that the cases
// can be written as brace lists in member order, and the pointers refer to string literals, which
// live as long as the program.
struct BadTable {
    const char* Name;
    const char* File;
    // Changes the file; `json` is the file as read.
    void (*Spoil)(nlohmann::json& json);
    const char* Where;  // entry and field named in the message
    const char* What;   // the reason given
    // Checks across tables can blame a file other than the changed one. Raising an enemy's level
    // in Levels.json, for example, makes its life in Enemies.json too large, so the message names
    // Enemies.json. It comes last so that most cases can leave it out.
    const char* Reported = nullptr;  // the file named, when not the one spoilt
};

// Returns a reference into the document, so a change made through it reaches the file that is
// written back. Indexing a mutable JSON object with an unknown key inserts a null instead of
// failing, so a misspelt key adds a field and leaves the intended one intact.
nlohmann::json& HeroOf(nlohmann::json& j) { return j["Heroes"][0]; }
nlohmann::json& MissionOf(nlohmann::json& j, int floor) { return j["DungeonFloors"][floor]["Missions"][0]; }

// It holds no state: each case builds its own ScratchPack in the test body, so one case's damage
// cannot reach another.
class RefusedTable : public testing::TestWithParam<BadTable> {};

TEST_P(RefusedTable, NamesTheFileEntryAndField) {
    const BadTable& c = GetParam();
    ScratchPack pack;
    nlohmann::json json = pack.Read(c.File);
    c.Spoil(json);
    pack.Write(c.File, json);

    GameData::LoadResult loaded = GameData::Load(pack.Root());
    EXPECT_EQ(loaded.Data, nullptr);
    // The message must start with file, entry path and field, each part closed by a colon and a
    // space. For MissingField that is the pack's path to Heroes.json, then ": Heroes[0].HeroName:
    // ". The closing colon also stops a longer field path from matching a shorter one.
    const std::string expected = pack.File(c.Reported ? c.Reported : c.File).string() + ": " + c.Where + ": ";
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix. The reason is looked for anywhere in the message, which leaves its remaining
    // wording free to change.
    EXPECT_EQ(loaded.Error.rfind(expected, 0), 0u) << loaded.Error;
    EXPECT_NE(loaded.Error.find(c.What), std::string::npos) << loaded.Error;
}

// A case makes the smallest change that breaks one rule, because Load reports a single error and
// another fault found earlier would hide the one meant. The positions rely on the fixtures:
// erase(63) takes the last of 64 tree nodes, leaving the 63 in the message, and erasing past the
// end of an array throws. A braced list such as {42} becomes a JSON array, while a list of key and
// value pairs becomes an object. The last argument turns Name into the test's name, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    GameDataLoad, RefusedTable,
    testing::Values(
        BadTable{"MissingField", "Heroes.json", [](nlohmann::json& j) { HeroOf(j).erase("HeroName"); },
                 "Heroes[0].HeroName", "missing field"},
        BadTable{"IllTypedField", "Heroes.json",
                 [](nlohmann::json& j) { HeroOf(j)["HeroInitialStats"]["LifePoints"] = "plenty"; },
                 "Heroes[0].HeroInitialStats.LifePoints", "integer"},
        BadTable{"NumberTooWideForItsField", "Gems.json", [](nlohmann::json& j) { j["Gems"][0]["GemLevel"] = 1e12; },
                 "Gems[0].GemLevel", ""},
        BadTable{"EnumerationValueWithoutMember", "Heroes.json", [](nlohmann::json& j) { HeroOf(j)["ClassHeroType"] = 8; },
                 "Heroes[0].ClassHeroType", "8 is not a Hero.ClassType value"},
        BadTable{"NestedEnumerationValue", "Potions.json",
                 [](nlohmann::json& j) { j["Potions"][1]["SkillPotion"]["LaunchType"] = 16; },
                 "Potions[1].SkillPotion.LaunchType", "16 is not a Skill.SkillLaunchType value"},
        BadTable{"EmptyName", "Heroes.json", [](nlohmann::json& j) { HeroOf(j)["HeroName"] = ""; },
                 "Heroes[0].HeroName", "must not be empty"},
        BadTable{"TreeNodeNamesNoSkill", "Heroes.json",
                 [](nlohmann::json& j) { HeroOf(j)["SkillTreeConfig"][5] = {{"SkillIndex", 9}, {"Type", 0}}; },
                 "Heroes[0].SkillTreeConfig[5].SkillIndex", "skill 9 does not exist"},
        BadTable{"TreeOfTheWrongSize", "Heroes.json", [](nlohmann::json& j) { HeroOf(j)["SkillTreeConfig"].erase(63); },
                 "Heroes[0].SkillTreeConfig", "holds 63 nodes instead of 64"},
        BadTable{"StartNodeOutsideTheTree", "Heroes.json", [](nlohmann::json& j) { HeroOf(j)["StartSkillTreeSlot"] = 64; },
                 "Heroes[0].StartSkillTreeSlot", "skill-tree node 64 does not exist"},
        BadTable{"RuleMissing", "Heroes.json", [](nlohmann::json& j) { HeroOf(j)["AutomaticSkills"].erase(1); },
                 "Heroes[0].AutomaticSkills", "1 rules for 2 skills"},
        BadTable{"RuleAtTheWrongPosition", "Heroes.json",
                 [](nlohmann::json& j) { HeroOf(j)["AutomaticSkills"][1]["SkillIndex"] = 0; },
                 "Heroes[0].AutomaticSkills[1].SkillIndex", "must name skill 1"},
        BadTable{"RuleWithAnotherLaunchType", "Heroes.json",
                 [](nlohmann::json& j) { HeroOf(j)["AutomaticSkills"][1]["SkillLaunchType"] = 0; },
                 "Heroes[0].AutomaticSkills[1].SkillLaunchType", "differs from the LaunchType of skill 1"},
        BadTable{"NoWeaponTableOfTheHerosType", "Heroes.json", [](nlohmann::json& j) { HeroOf(j)["WeaponDb"]["BdWeaponType"] = 4; },
                 "Heroes[0].WeaponDb.BdWeaponType", "no table of weapon type 4"},
        BadTable{"LifePastSixteenBits", "Heroes.json",
                 [](nlohmann::json& j) { HeroOf(j)["HeroInitialStats"]["GrowthLife"] = 150.0; },
                 "Heroes[0].HeroInitialStats.LifePoints", "gives 68000 at level 45, outside 0 to 65535"},
        BadTable{"EnemyLifePastSixteenBitsAtItsMissionLevel", "Levels.json",
                 [](nlohmann::json& j) { MissionOf(j, 0)["Enemies"][0]["Level"] = 1400; },
                 "Heroes[0].HeroInitialStats.LifePoints", "at level 1400", "Enemies.json"},
        BadTable{"LifePastSixteenBitsAtLevelZero", "Heroes.json",
                 [](nlohmann::json& j) {
                     // The expected 65540 is ten times 6554, just above the limit of 65535,
                     // whereas 6553 would give 65530 and fit. With growth below zero, life is
                     // highest at level 0, so a check of the top level alone would miss this case.
                     HeroOf(j)["HeroInitialStats"]["LifePoints"] = 6554;
                     HeroOf(j)["HeroInitialStats"]["GrowthLife"] = -1.0;
                 },
                 "Heroes[0].HeroInitialStats.LifePoints", "gives 65540 at level 0"},
        BadTable{"DrawnEnemyLifePastSixteenBitsAtTheMissionsLowestLevel", "Levels.json",
                 [](nlohmann::json& j) {
                     // Here the level comes from the mission's own minimum and not from a listed
                     // enemy. The next line puts enemy 0 among the kinds that can be drawn, so its
                     // life has to be checked at level 1400 as well.
                     MissionOf(j, 1)["EventQuestMinLevel"] = 1400;
                     MissionOf(j, 1)["RangeEnemyIndex"] = {0};
                 },
                 "Heroes[0].HeroInitialStats.LifePoints", "at level 1400", "Enemies.json"},
        BadTable{"SecondWeaponTableOfAType", "Weapons.json",
                 [](nlohmann::json& j) { j["WeaponDbs"].push_back(j["WeaponDbs"][0]); },
                 "WeaponDbs[1].BdWeaponType", "a second table of weapon type 0"},
        BadTable{"WeaponOfAnotherType", "Weapons.json", [](nlohmann::json& j) { j["WeaponDbs"][0]["Weapons"][0]["Type"] = 3; },
                 "WeaponDbs[0].Weapons[0].Type", "differs from the table's BdWeaponType"},
        BadTable{"NoTournamentWeapon", "Weapons.json", [](nlohmann::json& j) { j["WeaponDbs"][0]["Weapons"].erase(22); },
                 "WeaponDbs[0].Weapons", "needs the tournament weapon at index 22"},
        BadTable{"NoTournamentRingForCasters", "Accessories.json", [](nlohmann::json& j) { j["ItemDbs"][0]["Items"].erase(49); },
                 "ItemDbs[0].Items", "needs the tournament piece at index 49"},
        BadTable{"NoNecklaceTable", "Accessories.json", [](nlohmann::json& j) { j["ItemDbs"].erase(1); }, "ItemDbs",
                 "needs a table of accessory type 2 for the tournament kit"},
        BadTable{"AccessoryTableOfWeapons", "Accessories.json", [](nlohmann::json& j) { j["ItemDbs"][0]["BdItemType"] = 0; },
                 "ItemDbs[0].BdItemType", "weapons are not accessories"},
        BadTable{"RecipeGemNowhere", "Potions.json", [](nlohmann::json& j) { j["Potions"][1]["GemToMix"] = 3; },
                 "Potions[1].GemToMix", "gem 3 does not exist"},
        BadTable{"RecipePotionNowhere", "Potions.json", [](nlohmann::json& j) { j["Potions"][1]["PotionToMix2"] = -1; },
                 "Potions[1].PotionToMix2", "potion -1 does not exist"},
        BadTable{"DuplicateMissionId", "Levels.json", [](nlohmann::json& j) { MissionOf(j, 1)["MissionId"] = 0; },
                 "DungeonFloors[1].Missions[0].MissionId", "mission id 0 is also used by DungeonFloors[0].Missions[0]"},
        BadTable{"RequiredMissionNowhere", "Levels.json", [](nlohmann::json& j) { MissionOf(j, 1)["RequireMissions"] = {42}; },
                 "DungeonFloors[1].Missions[0].RequireMissions[0]", "mission 42 does not exist"},
        BadTable{"EnemyNowhere", "Levels.json", [](nlohmann::json& j) { MissionOf(j, 0)["Enemies"][0]["Index"] = 7; },
                 "DungeonFloors[0].Missions[0].Enemies[0].Index", "hero 7 does not exist"},
        BadTable{"EnemyWeaponNowhere", "Levels.json",
                 [](nlohmann::json& j) { MissionOf(j, 0)["Enemies"][0]["CurrentEquipWeapon"] = 1; },
                 "DungeonFloors[0].Missions[0].Enemies[0].CurrentEquipWeapon", "weapon 1 does not exist"},
        BadTable{"EnemySkillNowhere", "Levels.json",
                 [](nlohmann::json& j) { MissionOf(j, 0)["Enemies"][0]["EquippedSkillsIndex"] = {0, 3}; },
                 "DungeonFloors[0].Missions[0].Enemies[0].EquippedSkillsIndex[1]", "skill 3 does not exist"},
        BadTable{"EnemyTreeFlagsMissing", "Levels.json",
                 [](nlohmann::json& j) { MissionOf(j, 0)["Enemies"][0]["SkillTreeNodesUnlocked"] = nullptr; },
                 "DungeonFloors[0].Missions[0].Enemies[0].SkillTreeNodesUnlocked", "0 flags for a tree of 64"},
        BadTable{"RandomEnemyKindNowhere", "Levels.json",
                 [](nlohmann::json& j) { MissionOf(j, 0)["BossEnemyIndex"] = {0, 5}; },
                 "DungeonFloors[0].Missions[0].BossEnemyIndex[1]", "enemy 5 does not exist"},
        BadTable{"RandomMonstersOfNoKind", "Levels.json",
                 [](nlohmann::json& j) {
                     // Random monsters make the lists of kinds compulsory. The normal list is
                     // filled so that the refusal falls on the empty range list.
                     MissionOf(j, 0)["RandomEnemies"] = true;
                     MissionOf(j, 0)["NormalEnemyIndex"] = {0};
                 },
                 "DungeonFloors[0].Missions[0].RangeEnemyIndex", "a mission of random monsters needs monsters of this kind"},
        BadTable{"EndlessMissionWithoutBosses", "Levels.json",
                 [](nlohmann::json& j) {
                     // The normal and range lists are both filled, which leaves the absent bosses
                     // as the only thing to refuse.
                     MissionOf(j, 1)["EndlessMission"] = true;
                     MissionOf(j, 1)["NormalEnemyIndex"] = {0};
                     MissionOf(j, 1)["RangeEnemyIndex"] = {0};
                 },
                 "DungeonFloors[1].Missions[0].BossEnemyIndex", "an endless mission needs bosses"},
        BadTable{"MissionSceneWithoutEnemyPoints", "PlayerPositions.json",
                 [](nlohmann::json& j) { j["Maps"][1]["TeamEnemiesPosition"] = nlohmann::json::array(); },
                 "DungeonFloors[0].Missions[0].SceneName", "scene \"Cave\" has no enemy spawn points", "Levels.json"},
        BadTable{"SceneListedTwice", "PlayerPositions.json", [](nlohmann::json& j) { j["Maps"][1]["sceneName"] = "SandBox"; },
                 "Maps[1].sceneName", "scene already listed at Maps[0]"},
        BadTable{"BotHeroNowhere", "Bots.json", [](nlohmann::json& j) { j["Bots"][0]["HeroesOnParty"] = {2}; },
                 "Bots[0].HeroesOnParty[0]", "hero 2 does not exist"},
        BadTable{"BotWithoutHeroes", "Bots.json",
                 [](nlohmann::json& j) {
                     // The party is emptied along with the unlocks so that no party entry can be
                     // refused first; the message then has to name HeroUnlocks.
                     j["Bots"][0]["HeroesOnParty"] = nlohmann::json::array();
                     j["Bots"][0]["HeroUnlocks"] = nlohmann::json::array();
                 },
                 "Bots[0].HeroUnlocks", "a bot needs at least one hero"},
        BadTable{"BotAccessoryNowhere", "Bots.json",
                 [](nlohmann::json& j) { j["Bots"][0]["HeroUnlocks"][0]["BackEquipped"] = 0; },
                 "Bots[0].HeroUnlocks[0].BackEquipped", "accessory 0 does not exist (there are 0)"},
        BadTable{"AchievementIdNotItsPosition", "Achievements.json",
                 [](nlohmann::json& j) { j["Achievements"][0]["AchievementId"] = 3; },
                 "Achievements[0].AchievementId", "must equal its position 0"},
        BadTable{"AchievementMissionNowhere", "Achievements.json",
                 [](nlohmann::json& j) { j["Achievements"][0]["QuestIdNeeds"] = {9}; },
                 "Achievements[0].QuestIdNeeds[0]", "mission 9 does not exist"},
        BadTable{"SkillObjectNowhere", "Heroes.json",
                 [](nlohmann::json& j) { HeroOf(j)["HeroSkills"]["Skills"][1]["SkillPrefab"] = "skill/fixture/gone"; },
                 "Heroes[0].HeroSkills.Skills[1].SkillPrefab", "no skill-object template \"skill/fixture/gone\""},
        BadTable{"PotionSkillObjectNowhere", "Potions.json",
                 [](nlohmann::json& j) { j["Potions"][1]["SkillPotion"]["SkillPrefab"] = "skill/fixture/gone"; },
                 "Potions[1].SkillPotion.SkillPrefab", "no skill-object template"},
        BadTable{"SkillObjectKindWithoutMember", "SkillObjects.json",
                 [](nlohmann::json& j) { j["SkillObjects"][0]["Kind"] = 13; },
                 "SkillObjects[0].Kind", "13 is not a SkillObject.SkillObjectKind value"},
        BadTable{"SkillObjectNamedTwice", "SkillObjects.json",
                 [](nlohmann::json& j) { j["SkillObjects"][1]["Name"] = "skill/fixture/strike"; },
                 "SkillObjects[1].Name", "a second template named \"skill/fixture/strike\""},
        BadTable{"AreaWithoutRadius", "SkillObjects.json",
                 [](nlohmann::json& j) { j["SkillObjects"][0]["DamageRadius"] = 0.0; },
                 "SkillObjects[0].DamageRadius", "radius must be above 0"},
        BadTable{"NegativeDelay", "SkillObjects.json",
                 [](nlohmann::json& j) { j["SkillObjects"][0]["TimeToStarDamage"] = -1.0; },
                 "SkillObjects[0].TimeToStarDamage", "0 or more"},
        BadTable{"ExplosionNowhere", "SkillObjects.json",
                 [](nlohmann::json& j) { j["SkillObjects"][2]["OnExplodeSkill"] = "skill/fixture/gone"; },
                 "SkillObjects[2].OnExplodeSkill", "names no template"},
        BadTable{"ExplosionThrownAgain", "SkillObjects.json",
                 [](nlohmann::json& j) { j["SkillObjects"][2]["OnExplodeSkill"] = "skill/fixture/elixir"; },
                 "SkillObjects[2].OnExplodeSkill", "not thrown again"},
        BadTable{"SummonedEnemyNowhere", "SkillObjects.json",
                 [](nlohmann::json& j) { j["SkillObjects"][4]["EnemyIndex"] = 9; },
                 "SkillObjects[4].EnemyIndex", "enemy 9 does not exist"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(GameDataLoad, RefusesAFileThatIsNotJson) {
    ScratchPack pack;
    // The text breaks off inside an array, so parsing itself fails and there is no entry or field
    // to name. Only the file at the start of the message is checked, since the rest may come from
    // the parser.
    pack.WriteText("Gems.json", "{\"Gems\": [");
    GameData::LoadResult loaded = GameData::Load(pack.Root());
    EXPECT_EQ(loaded.Data, nullptr);
    EXPECT_EQ(loaded.Error.rfind(pack.File("Gems.json").string() + ": ", 0), 0u) << loaded.Error;
}

TEST(GameDataLoad, RefusesAMissingFile) {
    ScratchPack pack;
    fs::remove(pack.File("Bots.json"));
    GameData::LoadResult loaded = GameData::Load(pack.Root());
    EXPECT_EQ(loaded.Data, nullptr);
    // The path may stand anywhere in the message here, unlike in the refusals above, where it has
    // to come first.
    EXPECT_NE(loaded.Error.find(pack.File("Bots.json").string()), std::string::npos) << loaded.Error;
}

// Covers the process-wide side of GameData: LoadAtStartUp reads from the current assets root and,
// on success, installs the tables that Current() returns. The good load has to come first, as the
// second half checks that a failed one leaves those tables in place.
TEST(GameDataLoad, StartUpUsesTheAssetsRootAndKeepsTheTablesInUseOnFailure) {
    SetAssetsRoot(kFixtures);
    std::string error;
    ASSERT_TRUE(GameData::LoadAtStartUp(error)) << error;
    EXPECT_TRUE(GameData::IsLoaded());
    EXPECT_EQ(GameData::Current().HeroDB().Heroes[0].HeroName, "Tester");

    ScratchPack pack;
    // This is valid JSON of the wrong shape, a list where an object is expected, so the refusal
    // comes from reading the table and not from the parser.
    pack.WriteText("Heroes.json", "[]");
    SetAssetsRoot(pack.Root());
    EXPECT_FALSE(GameData::LoadAtStartUp(error));
    EXPECT_NE(error.find("Heroes.json"), std::string::npos) << error;
    // A replacement has to load completely before it takes the place of the tables in use;
    // installing earlier would lose the "Tester" hero here.
    EXPECT_EQ(GameData::Current().HeroDB().Heroes[0].HeroName, "Tester");

    // The root and the installed tables outlive this test, and the root still points at the
    // scratch folder, which is deleted when `pack` goes out of scope. Both are reset so that later
    // tests in the process do not depend on them.
    SetAssetsRoot("");
    GameData::Install(nullptr);
}

TEST(AssetsRoot, SetterThenEnvironmentThenTheSourceTree) {
    SetAssetsRoot("");
    ::unsetenv("CINDERVAULT_ASSETS_DIR");
    // With neither a root set by the program nor the environment variable, the assets folder of
    // the source tree is used.
    EXPECT_EQ(AssetsRoot(), std::string(CV_SOURCE_DIR) + "/assets");
    ::setenv("CINDERVAULT_ASSETS_DIR", "/srv/cv-assets", 1);
    // The variable was set after the previous call and still takes effect, so the answer must not
    // be remembered from the first call. The paths are only compared as text and need not exist.
    EXPECT_EQ(AssetsRoot(), "/srv/cv-assets");
    // The variable is still set at this point, which is what shows that the setter takes
    // precedence over it.
    SetAssetsRoot("/opt/assets");
    EXPECT_EQ(AssetsRoot(), "/opt/assets");
    // Root and variable both belong to the whole process, so they are cleared again for the tests
    // that follow.
    SetAssetsRoot("");
    ::unsetenv("CINDERVAULT_ASSETS_DIR");
}

}  // namespace
