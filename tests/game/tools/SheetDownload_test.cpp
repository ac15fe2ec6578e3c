/*
 * Downloads a sheet from a local HTTP server and checks the saved bytes, then asks for a path the
 * server lacks.
 */
#include "game/tools/GetGoogleSheetData.h"

#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "tests/engine/io/LocalHttpServer.h"
#include "tests/game/tools/AssetsCopy.h"

namespace {

TEST(GetGoogleSheetData, SavesTheSheetTextAndWritesNothingOnAnError) {
    engine::test::World w;
    engine::test::LocalServer server;
    // CR LF and quoting must survive, since the download is saved as it came and not parsed.
    const std::string sheet = "KeyId,Word0,Word1\r\n\"Hi, you\",Hi,Hola\r\n";
    server.AddFile("/sheet.csv", sheet);
    AssetsCopy folder;
    const std::string out = folder.Path("sheet.csv");
    ASSERT_TRUE(GetGoogleSheetData::ObtainSheetData(server.Url("/sheet.csv"), out));
    EXPECT_EQ(AssetsCopy::Read(out), sheet);

    const std::string missing = folder.Path("missing.csv");
    EXPECT_FALSE(GetGoogleSheetData::ObtainSheetData(server.Url("/nothing.csv"), missing));
    EXPECT_TRUE(w.LoggedExactly("Error: HTTP 404"));
    // A failed request must not leave even an empty file.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
