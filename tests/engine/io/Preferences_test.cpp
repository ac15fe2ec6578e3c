/*
 * Checks the stored key and value pairs: defaults, types, survival across a restart, damaged files
 * and failed writes. Each test gets its own data folder, and Restart drops what is held in memory,
 * so a value read after it must have come from the file. Paths, Preferences and Clock all keep
 * state for the whole process, which is why TearDown resets all three.
 */
#include "engine/io/Preferences.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/Clock.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "tests/engine/io/TempDir.h"

using engine::Preferences;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is set before the reset so that the first use of the store in the test finds
        // this empty folder.
        engine::Paths::SetPersistentDataPath(dir.Path());
        Preferences::ResetForTesting();
    }
    void TearDown() override {
        Preferences::ResetForTesting();
        engine::Paths::ResetForTesting();
        engine::Clock::ResetForTesting();
    }
    // As if the game were started again: only the file is left.
    static void Restart() { Preferences::ResetForTesting(); }
    std::string FilePath() const { return dir.File(std::string(Preferences::FileName)); }

    engine::test::TempDir dir;
};

}  // namespace

TEST_F(PreferencesTest, MissingKeysGiveTheDefaults) {
    EXPECT_FALSE(Preferences::HasKey("RegionKey"));
    EXPECT_EQ(Preferences::GetInt("RegionKey"), 0);
    EXPECT_EQ(Preferences::GetInt("RegionKey", 7), 7);
    EXPECT_EQ(Preferences::GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetString("NewsKey", "none"), "none");
    EXPECT_FALSE(engine::Files::Exists(FilePath()));  // reading writes nothing
}

TEST_F(PreferencesTest, EverySetIsOnDiskAtOnce) {
    Preferences::SetInt("RegionKey", 1);
    // The lowest int is written as a subtraction because 2147483648 alone does not fit an int.
    Preferences::SetInt("TimeToActivateMin", -2147483647 - 1);
    Preferences::SetFloat("Volume", 0.1f);
    Preferences::SetString("TrainingTime", "638556279090000000");
    Preferences::SetString("NewsInfoKey", "Zoë's \"news\"\n");
    Preferences::SetString("Empty", "");
    Restart();
    EXPECT_EQ(Preferences::GetInt("RegionKey"), 1);
    EXPECT_EQ(Preferences::GetInt("TimeToActivateMin"), -2147483647 - 1);
    // Comparing the bits leaves no tolerance: 0.1f has no exact binary form, so the file must hold
    // enough digits to give back the very same float.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Preferences::GetFloat("Volume")), std::bit_cast<std::uint32_t>(0.1f));
    EXPECT_EQ(Preferences::GetString("TrainingTime"), "638556279090000000");
    EXPECT_EQ(Preferences::GetString("NewsInfoKey"), "Zoë's \"news\"\n");
    EXPECT_TRUE(Preferences::HasKey("Empty"));
    EXPECT_EQ(Preferences::GetString("Empty", "default"), "");

    Preferences::SetInt("RegionKey", 0);
    Preferences::DeleteKey("Volume");
    Preferences::DeleteKey("NeverSet");
    Restart();
    // The default of 5 tells a stored 0 from a missing key, which would give 5.
    EXPECT_EQ(Preferences::GetInt("RegionKey", 5), 0);
    EXPECT_FALSE(Preferences::HasKey("Volume"));
    EXPECT_TRUE(Preferences::Save());
}

// Reading with another type's getter gives the caller's default instead of converting, and a set
// with a new type replaces the old value: after the string "30" the int 60 is gone.
TEST_F(PreferencesTest, AKeyHoldsOneTypeAndOtherTypesReadAsDefault) {
    Preferences::SetInt("CapFrames", 60);
    EXPECT_EQ(Preferences::GetFloat("CapFrames", -1.f), -1.f);
    EXPECT_EQ(Preferences::GetString("CapFrames", "x"), "x");
    Preferences::SetString("CapFrames", "30");
    EXPECT_EQ(Preferences::GetInt("CapFrames", -1), -1);
    Restart();
    EXPECT_EQ(Preferences::GetString("CapFrames"), "30");
}

TEST_F(PreferencesTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The fixed time makes the name of the set-aside file predictable: 14:05:09 on 3 July 2024
    // becomes 20240703-140509.
    engine::Clock::SetForTesting(engine::DateTime(2024, 7, 3, 14, 5, 9));
    // The four cases are broken syntax, a value of the wrong type, another version number and a
    // list instead of an object.
    for (const char* content : {"{not json", R"({"Version":1,"Values":{"RegionKey":{"Int":"one"}}})",
                                R"({"Version":2,"Values":{}})", R"([1,2])"}) {
        SCOPED_TRACE(content);
        ASSERT_TRUE(engine::Files::Save(FilePath(), content));
        Restart();
        engine::LogCapture log;
        // The capture begins after the restart, so the message has to come from this first read,
        // which loads the file.
        EXPECT_EQ(Preferences::GetInt("RegionKey", 9), 9);
        EXPECT_TRUE(log.Contains("Preferences could not be read"));
        EXPECT_FALSE(engine::Files::Exists(FilePath()));
        Preferences::SetInt("RegionKey", 1);
        Restart();
        EXPECT_EQ(Preferences::GetInt("RegionKey"), 1);
    }
    std::string kept;
    // The clock stood still for all four rounds, yet this name must still hold the first round's
    // text, so later files may not overwrite it.
    ASSERT_TRUE(engine::Files::Load(FilePath() + ".corrupt-20240703-140509", kept));
    EXPECT_EQ(kept, "{not json");
}

TEST_F(PreferencesTest, FailedWriteIsLoggedAndTheValueStaysForThisRun) {
    std::filesystem::create_directory(FilePath());  // a folder where the file should be
    engine::LogCapture log;
    Preferences::SetInt("RegionKey", 1);
    EXPECT_TRUE(log.Contains("Cannot save the preferences"));
    EXPECT_EQ(Preferences::GetInt("RegionKey"), 1);
    EXPECT_FALSE(Preferences::Save());
}
