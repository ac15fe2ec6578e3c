/*
 * Exercises engine::Files on real files, with a separate temporary folder for each test. Saves are
 * read back through Load and the folder is listed, so both the content and any stray files are
 * checked. A hook inside Files can stop a save halfway, which stands in for a crash; it is shared
 * by the whole process and has to be cleared again. Failures are expected as FileResult values
 * that name the path and give the system's reason, and corrupt files as renamed copies with a time
 * stamp.
 */
#include "engine/io/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/engine/io/TempDir.h"

using engine::Files;

namespace {

// EXPECT does not stop the test, so after a failed load the caller still gets a string, and the
// path shows which read went wrong.
std::string Read(const std::string& path) {
    std::string content;
    EXPECT_TRUE(Files::Load(path, content)) << path;
    return content;
}

// Directory iteration has no defined order; sorting lets the tests compare names by index.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Makes every save stop after its temporary file is written, as a crash would.
struct CrashBeforeRename {
    CrashBeforeRename() {
        Files::SetSaveHookForTesting([](Files::SaveStage s) { return s != Files::SaveStage::TemporaryWritten; });
    }
    // The hook is static, so without this reset every later save in the process would stop halfway
    // too.
    ~CrashBeforeRename() { Files::SetSaveHookForTesting(nullptr); }
};

}  // namespace

TEST(Files, SaveReplacesTheWholeContent) {
    engine::test::TempDir dir;
    const std::string path = dir.File("Cindervault");
    EXPECT_FALSE(Files::Exists(path));
    // The long content comes first so that overwriting in place without truncating would leave x
    // characters behind "small".
    ASSERT_TRUE(Files::Save(path, std::string(100'000, 'x')));
    EXPECT_TRUE(Files::Exists(path));
    ASSERT_TRUE(Files::Save(path, "small"));
    EXPECT_EQ(Read(path), "small");
    ASSERT_TRUE(Files::Save(path, ""));
    EXPECT_EQ(Read(path), "");
    // The length 4 is needed: built from the bare literal, the string would end at the zero byte
    // and hold only "a".
    std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(Files::Save(path, binary));
    EXPECT_EQ(Read(path), binary);
    // After four successful saves only the target may remain, with no temporary file beside it.
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"Cindervault"});
}

TEST(Files, CrashBeforeTheRenameLeavesTheOldFileIntact) {
    engine::test::TempDir dir;
    const std::string path = dir.File("Cindervault"), fresh = dir.File("CindervaultItem");
    ASSERT_TRUE(Files::Save(path, "old record"));
    {
        CrashBeforeRename crash;
        engine::FileResult r = Files::Save(path, "new record, longer than the old one");
        EXPECT_FALSE(r);
        EXPECT_NE(r.Error.find(path), std::string::npos);
        EXPECT_FALSE(Files::Save(fresh, "first"));
    }
    EXPECT_EQ(Read(path), "old record");
    EXPECT_FALSE(Files::Exists(fresh));

    // The crash left the finished temporary files beside the targets; they are never read.
    std::vector<std::string> names = Names(dir.Path());
    // The old target plus one temporary file for each of the two stopped saves. '.' sorts before
    // 'I', so index 1 is the temporary file of Cindervault, not that of CindervaultItem.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Cindervault");
    EXPECT_EQ(names[1].rfind("Cindervault.tmp-", 0), 0u);
    EXPECT_EQ(Read(dir.File(names[1])), "new record, longer than the old one");

    // A leftover temporary file must not block the next save of the same target.
    ASSERT_TRUE(Files::Save(path, "after restart"));
    EXPECT_EQ(Read(path), "after restart");
}

TEST(Files, FailuresAreReportedNotThrown) {
    engine::test::TempDir dir;
    ASSERT_TRUE(Files::Save(dir.File("plain"), "x"));
    struct Case {
        std::string path, reason;
    };
    for (const Case& c : {Case{dir.File("missing/Cindervault"), "No such file or directory"},
                          Case{dir.File("plain/Cindervault"), "Not a directory"}}) {
        engine::FileResult save = Files::Save(c.path, "data");
        EXPECT_FALSE(save);
        EXPECT_EQ(save.Reason, c.reason);
        EXPECT_NE(save.Error.find(c.path), std::string::npos) << save.Error;
        // A failed load must leave the caller's string alone, so it starts with a recognizable
        // value.
        std::string content = "kept";
        engine::FileResult load = Files::Load(c.path, content);
        EXPECT_FALSE(load);
        EXPECT_EQ(load.Reason, c.reason);
        EXPECT_EQ(content, "kept");
    }
    std::string content;
    EXPECT_EQ(Files::Load(dir.Path(), content).Reason, "Is a directory");
    EXPECT_FALSE(Files::Exists(dir.Path()));
}

TEST(Files, UnwritableFolderIsReportedAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    engine::test::TempDir dir;
    const std::string path = dir.File("Cindervault");
    ASSERT_TRUE(Files::Save(path, "old"));
    // Without write permission on the folder no entry can be created, renamed or removed, while
    // files in it can still be opened. That is why Save and Delete fail but the final Read works.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    engine::FileResult r = Files::Save(path, "new");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Reason, "Permission denied");
    EXPECT_FALSE(Files::Delete(path));
    EXPECT_EQ(Read(path), "old");
}

TEST(Files, DeleteAndMoveAside) {
    engine::test::TempDir dir;
    const std::string path = dir.File("Cindervault");
    EXPECT_TRUE(Files::Delete(path));  // nothing to delete is fine

    // Both moves use the same time, so the second name collides with the first and gets the suffix
    // -2 instead of overwriting it.
    const engine::DateTime when(2024, 7, 3, 14, 5, 9);
    ASSERT_TRUE(Files::Save(path, "corrupt one"));
    std::string first, second;
    ASSERT_TRUE(Files::MoveAside(path, when, &first));
    EXPECT_EQ(first, path + ".corrupt-20240703-140509");
    EXPECT_FALSE(Files::Exists(path));
    ASSERT_TRUE(Files::Save(path, "corrupt two"));
    ASSERT_TRUE(Files::MoveAside(path, when, &second));
    EXPECT_EQ(second, path + ".corrupt-20240703-140509-2");
    EXPECT_EQ(Read(first), "corrupt one");
    EXPECT_EQ(Read(second), "corrupt two");
    // Here a missing file is a failure, unlike for Delete, which accepts it.
    EXPECT_FALSE(Files::MoveAside(path, when));

    ASSERT_TRUE(Files::Save(path, "x"));
    ASSERT_TRUE(Files::Delete(path));
    EXPECT_FALSE(Files::Exists(path));
}
