/*
 * Checks where the game's data and cache folders end up and what happens when they or a file name
 * are unusable. The fixture clears the environment variables involved and points HOME at a
 * temporary folder, so the tests never depend on the machine's own settings. Paths keeps state for
 * the whole process, so it is reset around each test, and again inside a test that changes
 * variables after a lookup.
 */
#include "engine/io/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "tests/engine/io/TempDir.h"

using engine::Paths;

namespace {

// Sets the variables the folders depend on for one test and restores them afterwards.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* v = std::getenv(name);
            // The value is copied because getenv's pointer may not outlive the unsetenv below, and
            // the optional tells a variable that was unset from one that was set, so TearDown can
            // restore either.
            saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
            ::unsetenv(name);
        }
        ::setenv("HOME", (home.Path()).c_str(), 1);
        Paths::ResetForTesting();
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        Paths::ResetForTesting();
    }
    static bool IsFolder(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "CINDERVAULT_DATA_DIR",
                                                 "CINDERVAULT_CACHE_DIR"};
    engine::test::TempDir home;
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST_F(PathsTest, DefaultsLiveUnderTheHomeFolderAndAreCreatedOwnerOnly) {
    EXPECT_EQ(Paths::PersistentDataPath(), home.Path() + "/.local/share/cindervault");
    EXPECT_EQ(Paths::CachePath(), home.Path() + "/.cache/cindervault");
    EXPECT_TRUE(IsFolder(Paths::PersistentDataPath()));
    EXPECT_TRUE(IsFolder(Paths::CachePath()));
    struct stat st {};
    ASSERT_EQ(::stat(Paths::PersistentDataPath().c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: 0700 gives access to the owner
    // and nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PathsTest, FlagBeatsEnvironmentBeatsXdg) {
    ::setenv("XDG_DATA_HOME", (home.Path() + "/xdg-data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home.Path() + "/xdg-cache").c_str(), 1);
    // An XDG folder is shared between programs, so the game's own subfolder is added; the game's
    // own variables below are used as they are, less a trailing slash.
    EXPECT_EQ(Paths::PersistentDataPath(), home.Path() + "/xdg-data/cindervault");
    EXPECT_EQ(Paths::CachePath(), home.Path() + "/xdg-cache/cindervault");

    ::setenv("CINDERVAULT_DATA_DIR", (home.Path() + "/env-data").c_str(), 1);
    ::setenv("CINDERVAULT_CACHE_DIR", (home.Path() + "/env-cache/").c_str(), 1);
    Paths::ResetForTesting();
    EXPECT_EQ(Paths::PersistentDataPath(), home.Path() + "/env-data");
    EXPECT_EQ(Paths::CachePath(), home.Path() + "/env-cache");

    // The explicit paths win at once, without a reset, and missing parents such as flag/deep are
    // made too.
    Paths::SetPersistentDataPath(home.Path() + "/flag/deep/data");
    Paths::SetCachePath(home.Path() + "/flag-cache");
    EXPECT_EQ(Paths::PersistentDataPath(), home.Path() + "/flag/deep/data");
    EXPECT_EQ(Paths::CachePath(), home.Path() + "/flag-cache");
    EXPECT_TRUE(IsFolder(home.Path() + "/flag/deep/data"));

    // The lookup after this must fall back to the environment's folder, so the explicit path does
    // not replace the lower sources for good.
    Paths::SetPersistentDataPath("");
    EXPECT_EQ(Paths::PersistentDataPath(), home.Path() + "/env-data");
}

TEST_F(PathsTest, RelativeXdgFoldersAreIgnored) {
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(Paths::PersistentDataPath(), home.Path() + "/.local/share/cindervault");
}

TEST_F(PathsTest, FilesSitInTheFolderAndNamesThatLeaveItAreRefused) {
    Paths::SetPersistentDataPath(home.Path() + "/data");
    EXPECT_EQ(Paths::DataFile("Cindervault"), home.Path() + "/data/Cindervault");
    EXPECT_EQ(Paths::CacheFile("sharedImg.png"), home.Path() + "/.cache/cindervault/sharedImg.png");
    engine::LogCapture log;
    // Even "x..y" is refused, though it has no separator: two dots in a row are enough.
    for (const char* name : {"", ".", "..", "../Cindervault", "a/b", "/etc/passwd", "x..y"}) {
        EXPECT_EQ(Paths::DataFile(name), "") << name;
        EXPECT_EQ(Paths::CacheFile(name), "") << name;
    }
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Refused file name \"../Cindervault\""));
    // A refused name gives no usable path, so a caller that skips the check still gets a failed
    // save rather than a file elsewhere.
    EXPECT_FALSE(engine::Files::Save(Paths::DataFile("a/b"), "x"));
}

TEST_F(PathsTest, FolderThatCannotBeMadeIsLoggedAndSavesReportIt) {
    // A plain file stands where a parent folder is needed, so creating blocker/data has to fail.
    // The path is still returned; the failure shows in the log and in the result of the save.
    ASSERT_TRUE(engine::Files::Save(home.Path() + "/blocker", "a file where a folder should be"));
    Paths::SetPersistentDataPath(home.Path() + "/blocker/data");
    engine::LogCapture log;
    EXPECT_EQ(Paths::PersistentDataPath(), home.Path() + "/blocker/data");
    EXPECT_TRUE(log.Contains("Cannot create the folder " + home.Path() + "/blocker/data"));
    EXPECT_FALSE(engine::Files::Save(Paths::DataFile("Cindervault"), "x"));
}
