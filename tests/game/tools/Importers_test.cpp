/*
 * Runs the sheet importers at two levels. The first tests feed parsed text to the fill classes,
 * with ClearData checking the sheet before SetData changes tables in memory, and compare fields
 * and log lines afterwards. The later ones call ImportSheet, ExportSheet and CopyWeaponValues on a
 * copy of the assets folder and compare snapshots of its files, so that a refusal or a check can
 * be shown to have written nothing. Fixtures start with recognisable values, which makes an
 * untouched field distinguishable from an imported one.
 */
#include "game/tools/Importers.h"

#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "engine/io/Json.h"
#include "game/tools/TableFiles.h"
#include "game/tools/Sheet.h"
#include "game/tools/SheetTool.h"
#include "tests/game/tools/AssetsCopy.h"

namespace {

// Uses EXPECT because the fatal ASSERT macros return without a value and cannot stand in a
// function that returns a Sheet. After a parse failure the caller goes on with whatever was read.
Sheet Read(const std::string& text) {
    Sheet s;
    std::string error;
    EXPECT_TRUE(ReadSheet(text, ',', s, error)) << error;
    return s;
}

// Takes the header line from the exporter's own first row, so the skill tests follow the column
// order without repeating it. The sheet passed in must have at least that row.
std::string Header(const std::vector<std::vector<std::string>>& sheet) { return WriteSheet({sheet[0]}, ','); }

const char* kWeaponHeader =
    "Name,WeaponLevel,RarityType,MaxLifePoints,AttackPhysic,AttackMagic,DefPhysic,DefMagic,PhysicReduction,MagicReduction,"
    "Price\n";

// The rarity, icon and honor flag are set so that a test can see whether an import left them
// alone. Price is not set, and the copy test below relies on it still being 0.
WeaponDb Swords(int count) {
    WeaponDb db;
    db.Weapons.Ensure();
    for (int i = 0; i < count; ++i) {
        Weapon w;
        w.Name = "Sword" + std::to_string(i);
        w.RarityType = Item::ItemRarity::Epic;
        w.WeaponIcon = "icon";
        w.HonorWeapon = true;
        db.Weapons.push_back(w);
    }
    return db;
}

TEST(FillWeaponDb, WritesTheElevenCellsAndMapsRarityKeepingOutOfRange) {
    struct Case {
        const char* rarity;
        Item::ItemRarity expected;
    };
    // Cells 1 to 4 select the four rarities in order. 0 and 5 lie just outside that range and must
    // leave the Epic that Swords gave the weapon, without the sheet being refused.
    const Case cases[] = {{"1", Item::ItemRarity::Normal}, {"2", Item::ItemRarity::Rare}, {"3", Item::ItemRarity::Epic},
                          {"4", Item::ItemRarity::Legendary}, {"0", Item::ItemRarity::Epic}, {"5", Item::ItemRarity::Epic}};
    for (const Case& c : cases) {
        engine::test::World w;
        WeaponDb db = Swords(2);
        FillWeaponDb fill;
        const std::string text = std::string(kWeaponHeader) + "  Blade  ,12," + c.rarity + ",3,4,5,6,7,0.25,0.5,900\n";
        // The table size is passed so that the row count can be checked against it. One row for
        // two weapons is accepted: rows are matched by position and the rest of the table stays as
        // it was.
        ASSERT_TRUE(fill.ClearData(Read(text), "w.csv", db.Weapons.size())) << fill.Fault();
        fill.SetData(db);
        const Weapon& x = db.Weapons[0];
        EXPECT_EQ(x.RarityType, c.expected) << c.rarity;
        EXPECT_EQ(x.Name.str(), "  Blade  ");
        EXPECT_EQ(x.WeaponLevel, 12);
        EXPECT_EQ((std::vector<int>{x.MaxLifePoints, x.AttackPhysic, x.AttackMagic, x.DefPhysic, x.DefMagic, x.Price}),
                  (std::vector<int>{3, 4, 5, 6, 7, 900}));
        EXPECT_EQ(x.PhysicReduction, 0.25f);
        EXPECT_EQ(x.MagicReduction, 0.5f);
        // Icon, shop and honor settings are the table's own.
        EXPECT_EQ(x.WeaponIcon.str(), "icon");
        EXPECT_TRUE(x.HonorWeapon);
        EXPECT_EQ(db.Weapons[1].Name.str(), "Sword1");
        EXPECT_TRUE(w.LoggedExactly("Done!!!"));
        EXPECT_EQ(fill.ElementsCount, 1);
        // The row's label is its cells in sheet order with a bar after each one, the last
        // included. The blanks around the name are kept here as they are in the weapon itself.
        EXPECT_EQ(fill.Rows[0].Name, "  Blade  |12|" + std::string(c.rarity) + "|3|4|5|6|7|0.25|0.5|900|");
    }
}

TEST(FillHeroSkillTree, SetsTypesZeroToFiveAndKeepsOthers) {
    engine::test::World w;
    engine::List<SkillSlotType> tree;
    tree.Ensure();
    // Each node starts as index 9 and type Attack, so a kept type reads as Attack and a written
    // index as something other than 9.
    for (int i = 0; i < 4; ++i) tree.push_back({9, SkillSlotType::SlotType::Attack});
    FillHeroSkillTree fill;
    // The four rows try both ends of the type range and one step beyond each. 0 becomes Skill and
    // 5 becomes MagicDefense, while 6 and -1 keep Attack. The index is written either way, so the
    // last node ends as -4 with its old type. The text in the Note column has no effect on the
    // result.
    ASSERT_TRUE(fill.ClearData(Read("SkillIndex,Type,Note\n1,0,x\n2,5,\n3,6,\n-4,-1,\n"), "t.csv", tree.size()))
        << fill.Fault();
    fill.SetData(tree);
    EXPECT_EQ(tree[0].SkillIndex, 1);
    EXPECT_EQ(tree[0].Type, SkillSlotType::SlotType::Skill);
    EXPECT_EQ(tree[1].Type, SkillSlotType::SlotType::MagicDefense);
    EXPECT_EQ(tree[2].Type, SkillSlotType::SlotType::Attack);
    EXPECT_EQ(tree[3].SkillIndex, -4);
    EXPECT_EQ(tree[3].Type, SkillSlotType::SlotType::Attack);
    EXPECT_TRUE(w.LoggedExactly("Done!!!"));
}

std::string SkillRow(const std::string& name, const std::string& stunTime, const std::string& poisonTime,
                     const std::string& damage = "120") {
    // Cells 8 and 9 are the stun and poison times; AllowedCastDistance last, a decimal.
    return name + ",TRUE," + damage + ",30,8,0.4,0.3,0.6," + stunTime + "," + poisonTime +
           ",0,0,0,0,false,0.5,TRUE,2,-5,0,0,0,FALSE,0,0,0,0,7,2.75\n";
}

TEST(FillHeroSkill, MatchesByNameSetsStatusFlagsOnlyAndNamesUnmatchedRows) {
    engine::test::World w;
    HeroSkills a, b;
    Skill bash;
    bash.SkillName = "Bash";
    bash.Poison = true;  // a time of 0 leaves a set flag alone
    bash.SkillIcon = "icon";
    a.Skills.push_back(bash);
    Skill other;
    other.SkillName = "Other";
    b.Skills.push_back(other);
    const std::string header = Header(SkillSheet({}));
    FillHeroSkill fill;
    // The header is row 1, so Bash is row 2 and Nobody is row 3, the number expected in the log.
    // An unmatched name does not make ClearData fail; it is reported while the data is being set.
    ASSERT_TRUE(fill.ClearData(Read(header + SkillRow("Bash", "1.5", "0") + SkillRow("Nobody", "0", "0")), "s.csv"))
        << fill.Fault();
    // Both tables are searched for each name. Bash is found in the first, and the second must come
    // out unchanged because no row names its skill.
    fill.SetData({&a, &b});
    const Skill& s = a.Skills[0];
    EXPECT_TRUE(s.OnPlayerPosition);
    EXPECT_EQ(s.Damage, 120);
    EXPECT_EQ(s.CoolDown, 8);
    EXPECT_EQ(s.StunTime, 1.5f);
    // The sheet has a time and no flag of its own for this: a stun time of 1.5 turns Stun on. The
    // poison time of 0 does not turn Poison off again.
    EXPECT_TRUE(s.Stun);
    EXPECT_TRUE(s.Poison);
    EXPECT_FALSE(s.StopMovement);
    EXPECT_EQ(s.DpsTicTime, 0.5f);
    EXPECT_TRUE(s.ChangeTargetStats);
    EXPECT_EQ(s.TempTargetAttackPhysic, -5);
    EXPECT_EQ(s.TempCasterDefMagic, 7);
    EXPECT_EQ(s.AllowedCastDistance, 2.75f);
    EXPECT_EQ(s.SkillIcon.str(), "icon");
    EXPECT_EQ(engine::json::ToText(b.Skills[0]), engine::json::ToText(other));
    EXPECT_TRUE(w.LoggedExactly("No skill named \"Nobody\" (row 3)"));
    EXPECT_TRUE(w.LoggedExactly("Missing some elements"));
    // One unmatched row is enough to replace the success line by the missing elements line,
    // although Bash was filled.
    EXPECT_FALSE(w.Logged("Done!!!"));
}

TEST(SetNewTranslation, RebuildsTheTableWithTrimmedWordsAndTheBlankKeyLast) {
    InternationalizationDb table;
    table.Words = {LanKey("Old", {"o", "o"})};
    SetNewTranslation fill;
    // The last argument is the number of languages, so two word columns are expected. Words lose
    // surrounding blanks and line ends, even inside quotes, whereas the key keeps its blanks
    // because it is compared as it stands.
    ASSERT_TRUE(fill.ClearData(Read("KeyId,Word0,Word1\n Hello ,  Hi  ,\"Hola\r\n\"\nBye,Bye,Adiós\n"), "t.csv", 2))
        << fill.Fault();
    fill.SetData(table);
    // Two rows give three entries: the earlier Old is gone, and the import appends Empty with one
    // blank per language.
    ASSERT_EQ(table.Words.size(), 3u);
    EXPECT_EQ(table.Words[0], LanKey(" Hello ", {"Hi", "Hola"}));
    EXPECT_EQ(table.Words[1], LanKey("Bye", {"Bye", "Adiós"}));
    EXPECT_EQ(table.Words[2], LanKey("Empty", {" ", " "}));
}

TEST(SetWeaponData, CopiesTheFiveStatsOnlyAndRefusesAShorterTarget) {
    // The target may be longer than the source, here 3 against 2. The reverse, 2 into 1, is
    // refused below before anything is changed.
    WeaponDb from = Swords(2), to = Swords(3);
    from.Weapons[1].AttackPhysic = 11;
    from.Weapons[1].AttackMagic = 12;
    from.Weapons[1].DefPhysic = 13;
    from.Weapons[1].DefMagic = 14;
    from.Weapons[1].MaxLifePoints = 15;
    from.Weapons[1].Price = 999;
    std::string why;
    ASSERT_TRUE(SetWeaponData::Replace(from, to, why));
    const Weapon& x = to.Weapons[1];
    // Price is listed as a sixth value to show that the 999 of the source stays behind and the
    // target keeps its 0.
    EXPECT_EQ((std::vector<int>{x.AttackPhysic, x.AttackMagic, x.DefPhysic, x.DefMagic, x.MaxLifePoints, x.Price}),
              (std::vector<int>{11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(x.Name.str(), "Sword1");
    WeaponDb shorter = Swords(1);
    const WeaponDb before = shorter;
    EXPECT_FALSE(SetWeaponData::Replace(from, shorter, why));
    EXPECT_NE(why.find("fewer"), std::string::npos);
    EXPECT_EQ(engine::json::ToText(shorter), engine::json::ToText(before));
}

// Every refusal names file, row and column and leaves the assets folder as it was.
TEST(ImportSheet, RefusesFaultySheetsAndWritesNothing) {
    const std::string weaponRow = "Bow,1,1,0,4,0,0,0,0,0,40\n";
    struct Case {
        const char* name;
        SheetKind kind;
        const char* type;
        const char* hero;
        std::string text;
        const char* expected;  // part of the line
    };
    // Each case holds one fault and the part of the message that must point to it. The decimal
    // comma is quoted so that it stays in one cell and fails as a number, not as a cell count. In
    // the bad flag case substr(5) cuts ",TRUE" from a row with an empty name, which leaves
    // ",120,..." to follow "ShieldBash,yes". In the last two translation and weapon cases that
    // read cleanly cell by cell, the refusal comes from what the resulting tables would lack.
    const Case cases[] = {
        {"cell count", SheetKind::Weapons, "Bow", "", std::string(kWeaponHeader) + "Bow,1,1,0,4,0,0,0,0,40\n",
         "w.csv: row 2: 10 cells where the header has 11"},
        {"wrong header", SheetKind::Weapons, "Bow", "", "Name,Level,RarityType\n" + weaponRow,
         "w.csv: row 1, column B (WeaponLevel): the header says \"Level\""},
        {"missing header", SheetKind::Weapons, "Bow", "", "", "w.csv: row 1: no header row"},
        {"unreadable number", SheetKind::Weapons, "Bow", "", std::string(kWeaponHeader) + "Bow,one,1,0,4,0,0,0,0,0,40\n",
         "w.csv: row 2, column B (WeaponLevel): \"one\" is not a whole number"},
        {"decimal comma", SheetKind::Weapons, "Bow", "", std::string(kWeaponHeader) + "Bow,1,1,0,4,0,0,0,\"0,5\",0,40\n",
         "w.csv: row 2, column I (PhysicReduction): \"0,5\" is not a number (decimals take a point)"},
        {"outside the field", SheetKind::Skills, "", "0",
         Header(SkillSheet({})) + SkillRow("ShieldBash", "0", "0", "70000"),
         "row 2, column C (Damage): 70000 is outside 0..65535"},
        {"bad flag", SheetKind::Skills, "", "", Header(SkillSheet({})) + "ShieldBash,yes" + SkillRow("", "0", "0").substr(5),
         "row 2, column B (OnPlayerPosition): \"yes\" is not TRUE, FALSE or empty"},
        {"row beyond the table", SheetKind::SkillTree, "", "Bramwell",
         [] {
             std::string t = "SkillIndex,Type,Note\n";
             // 65 data rows are one more than the 64 nodes. With the header as row 1, the first
             // row too many is row 66, as the message says.
             for (int i = 0; i < 65; ++i) t += "1,1,\n";
             return t;
         }(),
         "row 66: the tree has 64 nodes"},
        {"unknown hero", SheetKind::SkillTree, "", "Nobody", "SkillIndex,Type,Note\n1,1,\n", "no hero \"Nobody\" in Heroes.json"},
        {"unknown type", SheetKind::Items, "hat", "", "Name\n", "no accessory table of type \"hat\""},
        {"empty word", SheetKind::Translations, "", "", "KeyId,Word0,Word1\nYourWinPvP,You win!,  \n",
         "row 2, column C (Word1): the word is empty"},
        {"duplicate key", SheetKind::Translations, "", "", "KeyId,Word0,Word1\nA,a,a\nB,b,b\nA,c,c\n",
         "row 4, column A (KeyId): the key \"A\" is there twice"},
        {"row for Empty", SheetKind::Translations, "", "", "KeyId,Word0,Word1\nEmpty,x,y\n",
         "row 2, column A (KeyId): the key \"Empty\" is added by the import itself"},
        {"language columns", SheetKind::Translations, "", "", "KeyId,Word0\nA,a\n",
         "row 1, column C (Word1): the header lacks this column"},
        {"empty translation sheet", SheetKind::Translations, "", "", "KeyId,Word0,Word1\n", "no translations"},
        {"lost translation", SheetKind::Translations, "", "", "KeyId,Word0,Word1\nA,a,a\n",
         "the tables name the text"},
        {"unterminated quote", SheetKind::Weapons, "Bow", "", std::string(kWeaponHeader) + "\"Bow,1,1,0,4,0,0,0,0,0,40\n",
         "w.csv: row 2: a quoted cell is never closed"},
        {"loader refusal", SheetKind::Weapons, "Bow", "", std::string(kWeaponHeader) + ",1,1,0,4,0,0,0,0,0,40\n",
         "the game would refuse the tables"},
    };
    for (const Case& c : cases) {
        // Each case gets its own copy of the assets, so one that did write something could not
        // affect the next.
        engine::test::World w;
        AssetsCopy assets;
        const auto before = assets.Snapshot();
        const std::string sheet = assets.Path("w.csv");
        AssetsCopy::Write(sheet, c.text);
        SheetOptions o{.Kind = c.kind, .File = sheet, .Assets = assets.Root(), .Hero = c.hero, .Type = c.type};
        ToolResult r = ImportSheet(o);
        EXPECT_EQ(r.ExitCode, 1) << c.name;
        EXPECT_NE(r.Error.find(c.expected), std::string::npos) << c.name << ": " << r.Error;
        EXPECT_EQ(r.Error.find('\n'), std::string::npos) << c.name;
        auto after = assets.Snapshot();
        // The sheet itself is written into the copied folder after the first snapshot, so it has
        // to be taken out before the two are compared.
        after.erase("w.csv");
        auto expected = before;
        expected.erase("w.csv");
        EXPECT_TRUE(after == expected) << c.name;
    }
}

TEST(ImportSheet, CheckOnlyCountsRowsAndCopyMovesTheFiveStats) {
    engine::test::World w;
    AssetsCopy assets;
    const auto before = assets.Snapshot();
    const std::string sheet = assets.Path("bows.csv");
    SheetOptions o{.Kind = SheetKind::Weapons, .File = sheet, .Assets = assets.Root(), .Type = "Bow"};
    ASSERT_EQ(ExportSheet(o).ExitCode, 0);
    std::string text = AssetsCopy::Read(sheet);
    // The edit raises the level from 1 to 2, so a check that wrote its rows would change
    // Weapons.json and show up in the snapshot. The 15 is the length of "Training Bow,1,". If that
    // text were not in the export, replace would throw.
    AssetsCopy::Write(sheet, text.replace(text.find("Training Bow,1,"), 15, "Training Bow,2,"));
    o.Check = true;
    EXPECT_EQ(ImportSheet(o).ExitCode, 0);
    EXPECT_TRUE(w.LoggedExactly("bows.csv: 23 rows, no faults"));
    auto after = assets.Snapshot();
    after.erase("bows.csv");
    EXPECT_TRUE(after == before);
    // The two tables are named in different ways, one by type name and one by number. In the file
    // read back they are at positions 4 and 0.
    ToolResult r = CopyWeaponValues(assets.Root(), "Bow", "0", false);
    ASSERT_EQ(r.ExitCode, 0) << r.Error;
    WeaponsFile file;
    std::string error;
    ASSERT_TRUE(ReadTableFile(assets.Path("tables/Weapons.json"), file, error)) << error;
    const Weapon& bow = file.WeaponDbs[4].Weapons[5];
    const Weapon& sword = file.WeaponDbs[0].Weapons[5];
    EXPECT_EQ((std::vector<int>{bow.AttackPhysic, bow.AttackMagic, bow.DefPhysic, bow.DefMagic, bow.MaxLifePoints}),
              (std::vector<int>{sword.AttackPhysic, sword.AttackMagic, sword.DefPhysic, sword.DefMagic, sword.MaxLifePoints}));
    EXPECT_EQ(sword.Name.str(), "Stormforged Sword");
}

}  // namespace
