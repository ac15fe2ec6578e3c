/*
 * Checks how declared settings get their values: from the default, then a JSON file, then an
 * explicit Set, the later ones winning here. The registry is shared by the whole process, so the
 * fixture resets it around each test and declares the names again before use.
 */
#include "engine/io/Settings.h"

#include <gtest/gtest.h>

#include "engine/io/Files.h"
#include "tests/engine/io/TempDir.h"

using engine::Settings;

namespace {

struct SettingsTest : ::testing::Test {
    void SetUp() override {
        Settings::ResetForTesting();
        Settings::Declare("TestServerPort", "7777", "port of the test server");
        // The last argument marks the value as secret, which Describe must respect.
        Settings::Declare("TestPassPhrase", "", "a secret", true);
        Settings::Declare("TestFlag", "false", "a switch");
    }
    void TearDown() override { Settings::ResetForTesting(); }
    engine::test::TempDir dir;
};

TEST_F(SettingsTest, DefaultsThenFileThenExplicitValues) {
    EXPECT_EQ(Settings::GetInt("TestServerPort"), 7777);
    EXPECT_FALSE(Settings::IsSet("TestServerPort"));
    ASSERT_TRUE(engine::Files::Save(dir.File("s.json"), R"({"TestServerPort": 9000, "TestFlag": true, "Other": "x"})"));
    std::string err;
    std::vector<std::string> warnings;
    ASSERT_TRUE(Settings::LoadFile(dir.File("s.json"), err, &warnings)) << err;
    EXPECT_EQ(Settings::GetInt("TestServerPort"), 9000);
    EXPECT_TRUE(Settings::GetBool("TestFlag"));
    // The one warning is for "Other", which was not declared; it does not stop the declared values
    // from loading.
    ASSERT_EQ(warnings.size(), 1u);
    Settings::Set("TestServerPort", "9100");
    EXPECT_EQ(Settings::GetInt("TestServerPort"), 9100);
    // Text that is not a number gives the declared default of 7777, not the 9000 from the file.
    Settings::Set("TestServerPort", "not a number");
    EXPECT_EQ(Settings::GetInt("TestServerPort"), 7777);
}

TEST_F(SettingsTest, BadFilesAreErrorsAndMissingFilesAreNot) {
    std::string err;
    EXPECT_TRUE(Settings::LoadFile(dir.File("absent.json"), err));
    ASSERT_TRUE(engine::Files::Save(dir.File("bad.json"), "[1,2]"));
    EXPECT_FALSE(Settings::LoadFile(dir.File("bad.json"), err));
    EXPECT_NE(err.find("bad.json"), std::string::npos);
    ASSERT_TRUE(engine::Files::Save(dir.File("nested.json"), R"({"TestFlag": {"a": 1}})"));
    EXPECT_FALSE(Settings::LoadFile(dir.File("nested.json"), err));
}

TEST_F(SettingsTest, SecretsAreNeverDescribedAndWriteValueKeepsTheRest) {
    Settings::Set("TestPassPhrase", "TOPSECRET1234567");
    // Searching for the start of the value also catches a line that prints it shortened.
    for (const auto& line : Settings::Describe()) EXPECT_EQ(line.find("TOPSECRET"), std::string::npos) << line;
    std::string err;
    ASSERT_TRUE(engine::Files::Save(dir.File("s.json"), R"({"TestServerPort": 9000})"));
    ASSERT_TRUE(Settings::WriteValue(dir.File("s.json"), "TestPassPhrase", "ABC", err)) << err;
    // The reset drops the value set in memory, so what is read below must come from the file, with
    // the older entry kept beside the new one.
    Settings::ResetForTesting();
    ASSERT_TRUE(Settings::LoadFile(dir.File("s.json"), err));
    EXPECT_EQ(Settings::GetInt("TestServerPort"), 9000);
    EXPECT_EQ(Settings::GetString("TestPassPhrase"), "ABC");
}

}  // namespace
