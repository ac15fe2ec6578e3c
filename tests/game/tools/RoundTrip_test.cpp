// Export every table of the committed content, import it into a copy of the assets and load both
// packs: nothing may change, to the bit.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/TestWorld.h"
#include "engine/io/Json.h"
#include "game/data/records/InternationalizationDb.h"
#include "game/data/tables/GameData.h"
#include "game/tools/SheetTool.h"
#include "game/tools/TableFiles.h"
#include "tests/game/tools/AssetsCopy.h"

namespace {

// Builds the list from the tables themselves: for heroes and again for enemies the skill sheet,
// one tree per hero by index and one weapon sheet per table by type number. A table added to the
// content is thus covered without a change here. The four accessory sheets and the translations
// have no enemy variant and are added once.
std::vector<SheetOptions> EverySheet(const std::string& assets) {
    std::vector<SheetOptions> all;
    for (bool enemies : {false, true}) {
        all.push_back({.Kind = SheetKind::Skills, .Enemies = enemies});
        HeroesFile heroes;
        WeaponsFile weapons;
        std::string error;
        // EXPECT lets the function still return a list. An unreadable file leaves out its trees or
        // weapon sheets but has already failed the test.
        EXPECT_TRUE(ReadTableFile(TablePath(assets, enemies ? "Enemies.json" : "Heroes.json"), heroes, error)) << error;
        EXPECT_TRUE(ReadTableFile(TablePath(assets, enemies ? "EnemyWeapons.json" : "Weapons.json"), weapons, error)) << error;
        for (std::size_t h = 0; h < heroes.Heroes.size(); ++h)
            all.push_back({.Kind = SheetKind::SkillTree, .Hero = std::to_string(h), .Enemies = enemies});
        for (const WeaponDb& db : weapons.WeaponDbs)
            all.push_back({.Kind = SheetKind::Weapons, .Type = std::to_string(static_cast<int>(db.BdWeaponType)), .Enemies = enemies});
    }
    for (const char* type : {"ring", "necklace", "belt", "back"}) all.push_back({.Kind = SheetKind::Items, .Type = type});
    all.push_back({.Kind = SheetKind::Translations});
    return all;
}

std::string Describe(const SheetOptions& o) {
    return std::to_string(static_cast<int>(o.Kind)) + " hero " + o.Hero + " type " + o.Type + (o.Enemies ? " enemies" : "");
}

TEST(SheetRoundTrip, EveryTableOfTheCommittedContentComesBackUnchanged) {
    engine::test::World w;
    AssetsCopy assets;
    const auto committed = assets.Snapshot();
    std::set<SheetKind> importedTwice;
    // Taken by value because the folder and file are filled in here. The list is built once,
    // before the first import touches the copy.
    for (SheetOptions o : EverySheet(assets.Root())) {
        o.Assets = assets.Root();
        o.File = assets.Path("sheet.csv");
        ASSERT_EQ(ExportSheet(o).ExitCode, 0) << Describe(o);
        const std::string first = AssetsCopy::Read(o.File);
        ToolResult r = ImportSheet(o);
        ASSERT_EQ(r.ExitCode, 0) << Describe(o) << ": " << r.Error;
        const auto imported = assets.Snapshot();
        ASSERT_EQ(ExportSheet(o).ExitCode, 0) << Describe(o);
        // Compares the text exported before the import with the text exported after it, so a value
        // the import dropped or rounded is found at the sheet it came from.
        EXPECT_EQ(AssetsCopy::Read(o.File), first) << "a second export differs: " << Describe(o);
        // The insert succeeds for the first sheet of a kind only, so the second import runs once
        // per kind and not for each hero or weapon table. It must produce the same bytes as the
        // first.
        if (importedTwice.insert(o.Kind).second) {
            ASSERT_EQ(ImportSheet(o).ExitCode, 0) << Describe(o);
            EXPECT_TRUE(assets.Snapshot() == imported) << "a second import wrote other bytes: " << Describe(o);
        }
    }
    auto after = assets.Snapshot();
    after.erase("sheet.csv");
    // A committed file that had vanished would be looked up as empty here and so be reported as
    // changed if it had any content.
    for (const auto& [file, bytes] : committed) EXPECT_TRUE(after[file] == bytes) << file << " changed";

    // Both packs as the game loads them, every field of every record (floats are written so
    // that equal texts mean equal bits).
    GameData::LoadResult original = GameData::Load(std::string(CV_SOURCE_DIR) + "/assets");
    GameData::LoadResult copy = GameData::Load(assets.Root());
    // Both results must hold data before they are dereferenced; on failure the two error texts are
    // printed together.
    ASSERT_TRUE(original.Data && copy.Data) << original.Error << copy.Error;
    using engine::json::ToText;
    EXPECT_EQ(ToText(copy.Data->HeroDB()), ToText(original.Data->HeroDB()));
    EXPECT_EQ(ToText(copy.Data->EnemiesDB()), ToText(original.Data->EnemiesDB()));
    EXPECT_EQ(ToText(copy.Data->WeaponDbs()), ToText(original.Data->WeaponDbs()));
    EXPECT_EQ(ToText(copy.Data->EnemyWeaponDbs()), ToText(original.Data->EnemyWeaponDbs()));
    InternationalizationDb a, b;
    std::string error;
    // The translations are loaded by their own loader and so are compared apart from the game
    // data.
    ASSERT_TRUE(InternationalizationDb::Load(std::string(CV_SOURCE_DIR) + "/assets/lang/InternationalizationDb.json", a, error));
    ASSERT_TRUE(InternationalizationDb::Load(TranslationPath(assets.Root()), b, error));
    // The loop below indexes both lists by the same position, so different lengths have to stop
    // the test here.
    ASSERT_EQ(a.Words.size(), b.Words.size());
    for (std::size_t i = 0; i < a.Words.size(); ++i) EXPECT_EQ(b.Words[i], a.Words[i]) << a.Words[i].KeyId.str();
}

}  // namespace
