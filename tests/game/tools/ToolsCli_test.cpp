// cindervault-tools as an operator meets it: help texts, exit codes, and the showcase scenes
// drawn on a virtual display (Xvfb, software OpenGL).

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <set>
#include <string>

#include "tests/game/tools/ToolsProcess.h"

namespace {

class ToolsCli : public ::testing::Test {
protected:
    // Each test has its own copy of the assets, which is also the tool's home folder. Every run
    // overwrites tools.log there.
    ToolsOutcome Tools(const std::string& args, bool display = false) { return RunTools(folder, args, display); }
    AssetsCopy folder;
};

TEST_F(ToolsCli, EverySubcommandHasItsHelpAndUsageErrorsExitTwo) {
    // The empty name asks for the help of the program itself.
    for (const char* sub : {"", "import", "export", "copy-weapon-values", "sheet download", "showcase"}) {
        ToolsOutcome r = Tools(std::string(sub) + " --help");
        EXPECT_EQ(r.Code, 0) << sub;
        EXPECT_NE(r.Output.find("Usage: cindervault-tools"), std::string::npos) << sub << r.Output;
        EXPECT_NE(r.Output.find("CipherPassPhrase"), std::string::npos) << sub;
        EXPECT_NE(r.Output.find("(secret)"), std::string::npos) << sub;
    }
    EXPECT_NE(Tools("import --help").Output.find("--check"), std::string::npos);
    // Code 2 means the command line was wrong: a missing or unknown argument, or a value out of
    // range such as zero frames. Code 1 is for a well-formed command that could not be carried
    // out.
    for (const char* args : {"", "import", "import potions x.csv", "export weapons", "showcase heroes --frames 0",
                             "showcase castles", "sheet download", "copy-weapon-values Bow", "frobnicate"}) {
        ToolsOutcome r = Tools(args);
        EXPECT_EQ(r.Code, 2) << args << ": " << r.Output;
    }
}

TEST_F(ToolsCli, ARefusedImportExitsOneNamingRowAndColumnAndChangesNothing) {
    const auto before = folder.Snapshot();
    // The quotes keep "0,5" in one field, the ninth, hence column I. The header counts as row 1,
    // so the bow is row 2.
    AssetsCopy::Write(folder.Path("bows.csv"),
                      "Name,WeaponLevel,RarityType,MaxLifePoints,AttackPhysic,AttackMagic,DefPhysic,DefMagic,"
                      "PhysicReduction,MagicReduction,Price\nBow,1,1,0,4,0,0,0,\"0,5\",0,40\n");
    ToolsOutcome r = Tools("--assets '" + folder.Root() + "' import weapons '" + folder.Path("bows.csv") + "' --type Bow");
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Output.find("bows.csv: row 2, column I (PhysicReduction)"), std::string::npos) << r.Output;
    auto after = folder.Snapshot();
    // The csv and the log come from the test itself, and paths starting with "data" belong to the
    // tool's private data folder. What remains must equal the earlier snapshot.
    after.erase("bows.csv");
    after.erase("tools.log");
    for (auto it = after.begin(); it != after.end();) it = it->first.rfind("data", 0) == 0 ? after.erase(it) : ++it;
    EXPECT_TRUE(after == before);

    // The export replaces the refused csv, so the import below reads a file the tool wrote. It
    // gives the type as a number, showing that both forms are accepted.
    ToolsOutcome exported = Tools("--assets '" + folder.Root() + "' export weapons '" + folder.Path("bows.csv") + "' --type Bow");
    EXPECT_EQ(exported.Code, 0) << exported.Output;
    ToolsOutcome imported = Tools("--assets '" + folder.Root() + "' import weapons '" + folder.Path("bows.csv") + "' --type 4");
    EXPECT_EQ(imported.Code, 0) << imported.Output;
    EXPECT_NE(imported.Output.find("Done!!!"), std::string::npos);
}

TEST_F(ToolsCli, TheShowcaseWithoutADisplaySaysSo) {
    // Without the display flag, RunTools removes the display variables, so this holds on a desktop
    // as well.
    ToolsOutcome r = Tools("showcase heroes");
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Output.find("no display"), std::string::npos) << r.Output;
}

// How many distinct colours a box of the picture holds: a figure or a card has many, a blank
// background few.
int Colours(const unsigned char* px, int width, int x0, int y0, int x1, int y1) {
    // The box excludes x1 and y1 and must lie inside a picture of four bytes per pixel. Each
    // channel keeps its upper four bits, so near shades merge: (200, 100, 50) and (207, 111, 63)
    // both give 12, 6, 3. Alpha is ignored.
    std::set<int> seen;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = px + (static_cast<std::size_t>(y) * width + x) * 4;
            seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    return static_cast<int>(seen.size());
}

TEST_F(ToolsCli, TheCarouselAndTheCatalogueAreDrawn) {
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is missing";
    struct Case {
        const char* scene;
        int x0, y0, x1, y1;  // where the hero or the first cards stand
    };
    for (const Case& c : {Case{"heroes", 520, 120, 760, 600}, Case{"weapons", 20, 20, 600, 200}}) {
        const std::string png = folder.Path(std::string(c.scene) + ".png");
        ToolsOutcome r = Tools(std::string("showcase ") + c.scene + " --screenshot '" + png + "' --frames 8", true);
        ASSERT_EQ(r.Code, 0) << r.Output;
        int width = 0, height = 0, channels = 0;
        // The final 4 forces four bytes per pixel, as Colours expects; channels merely reports
        // what the file held.
        unsigned char* data = stbi_load(png.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(data, nullptr) << c.scene;
        EXPECT_GE(Colours(data, width, c.x0, c.y0, c.x1, c.y1), 12) << c.scene;
        // This strip guards the check above: a picture full of noise would pass the minimum of 12
        // but exceed 40 here.
        EXPECT_LE(Colours(data, width, 0, 0, 200, 20), 40) << c.scene << ": the top edge should be plain background";
        stbi_image_free(data);
    }
}

}  // namespace
