// The client itself with `--screenshot FILE --frames N` on a virtual display (Xvfb, software
// OpenGL): it opens its first screen, draws, writes the picture and quits with 0, and with 1
// when the picture cannot be written. Its files go to a fresh folder, never the user's.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

class ClientScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "Xvfb is missing (scripts/install-deps installs xvfb)";
        home = fs::temp_directory_path() / ("cv_client_shot_" + std::to_string(::getpid()));
        fs::create_directories(home);
    }
    void TearDown() override {
        if (!home.empty()) fs::remove_all(home);
    }

    // The client's exit code.
    int RunClient(const fs::path& picture, int frames) const {
        const std::string h = home.string();
        std::string command = "ASAN_OPTIONS=detect_leaks=0 HOME='" + h + "' CINDERVAULT_DATA_DIR='" + h +
                              "/data' CINDERVAULT_CACHE_DIR='" + h + "/cache' sh '" CV_SOURCE_DIR
                              "/tests/engine/gfx/run-under-xvfb.sh' '" CV_CINDERVAULT_EXE "' --screenshot '" +
                              picture.string() + "' --frames " + std::to_string(frames) + " > '" + h +
                              "/client.log' 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path home;
};

int Quantized(const unsigned char* px) { return (px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4); }

TEST_F(ClientScreenshot, DrawsTheFirstScreenAndWritesItsPicture) {
    const fs::path png = home / "menu.png";
    ASSERT_EQ(RunClient(png, 20), 0);
    int width = 0, height = 0, channels = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(data, nullptr) << "no readable picture";
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    // The menu's buttons stand in the middle of the window: labels, faces and shading.
    std::set<int> middle;
    for (int y = height / 8; y < height * 7 / 8; ++y)
        for (int x = width / 3; x < width * 2 / 3; ++x)
            middle.insert(Quantized(data + (static_cast<std::size_t>(y) * width + x) * 4));
    stbi_image_free(data);
    EXPECT_GE(middle.size(), 12u) << "a blank or flat menu";
    EXPECT_FALSE(fs::exists(home / "menu.png.part"));

    // Everything the client printed is its own records: a missing sound device is one warning,
    // not the sound library's lines; the loading of the records shows only at debug level.
    std::ifstream log(home / "client.log");
    int soundLines = 0;
    for (std::string line; std::getline(log, line);) {
        if (line.starts_with("    ")) continue;  // a record's continuation
        EXPECT_NE(engine::Log::TextOf(line), line) << "not a record: " << line;
        EXPECT_NE(line.find(" client: "), std::string::npos) << line;
        EXPECT_EQ(line.find("Reset data"), std::string::npos) << line;
        soundLines += line.find("No audio device") != std::string::npos;
    }
    EXPECT_LE(soundLines, 1);
}

TEST_F(ClientScreenshot, APictureThatCannotBeWrittenFailsTheRun) {
    EXPECT_EQ(RunClient(home / "missing" / "menu.png", 2), 1);
    EXPECT_FALSE(fs::exists(home / "missing"));
}

}  // namespace
