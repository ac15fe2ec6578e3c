/*
 * Checks what the desktop helpers would start and what they refuse. The fixture puts in a launcher
 * that records the argument lists and reports success, so opening an address or sharing a picture
 * starts no program and the exact command can be compared. The last test does without it and
 * launches for real.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/TestWorld.h"
#include "engine/os/Clipboard.h"
#include "engine/os/OpenAddress.h"
#include "engine/os/Process.h"
#include "engine/os/Share.h"

using namespace engine;
using namespace engine::os;

namespace {

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    // The launcher captures this fixture, so it must be taken out before the fixture is destroyed.
    void TearDown() override { SetLauncher(nullptr); }
    std::vector<std::vector<std::string>> launched;
    test::World w;
};

}  // namespace

TEST_F(Desktop, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://store.example.com/app?id=42", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/x", true},
        {"mailto:team@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        launched.clear();
        EXPECT_EQ(OpenAddress(c.address), c.opened) << c.address;
        if (c.opened) EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.address}}));
        else EXPECT_TRUE(launched.empty()) << c.address;
    }
    EXPECT_TRUE(w.Logged("Refused to open the address: javascript:alert(1)"));
}

TEST_F(Desktop, ClipboardKeepsTextWithoutAWindow) {
    Clipboard::SetText("ABC12");
    EXPECT_EQ(Clipboard::GetText(), "ABC12");
}

TEST_F(Desktop, SharingCopiesThePicturePathAndOpensItsFolder) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("share_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto picture = dir / "sharedImg.png";
    // The picture does not exist yet, so the call must fail before anything is launched.
    EXPECT_FALSE(Share::SharePicture(picture.string()));
    EXPECT_TRUE(launched.empty());

    std::ofstream(picture) << "png";
    ASSERT_TRUE(Share::SharePicture(picture.string(), "", ""));
    EXPECT_EQ(Clipboard::GetText(), picture.string());
    EXPECT_EQ(Share::Last().Path, picture.string());
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", dir.string()}}));
    std::filesystem::remove_all(dir);
}

TEST(Process, RealLaunchStartsInstalledProgramsOnly) {
    EXPECT_FALSE(FindExecutable("true").empty());
    EXPECT_TRUE(Launch({"true", "--", "$(echo hi)"}));
    EXPECT_FALSE(Launch({"no-such-program-here"}));
    EXPECT_FALSE(Launch({}));
}
