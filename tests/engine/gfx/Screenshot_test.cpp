// Draws the demo arena with the real renderer on its own virtual display (Xvfb, software
// OpenGL) and reads the picture back: the heroes must be there, lit, outlined and coloured,
// and the defeat look must grey the scene out.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Pixels are stored row by row with four bytes each, and row 0 is the top one. At checks no
// bounds, so callers keep x and y inside the picture. With width 1280, At(2, 1) points at byte
// (1280 + 2) * 4 = 5128. A default Picture is 0 by 0 with no bytes.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// A rectangle in picture pixels. The loops below treat right and bottom as exclusive, so its area
// is (right - left) * (bottom - top).
struct Region {
    std::string name;
    int left, top, right, bottom;
};

// The shell's own lookup answers through its exit status. The name goes into the command line as
// it is, so it must be a plain word.
bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The picture directory and the collected error text are static because the static helpers Shoot
// and Regions use them. Shoot must run before Regions, which reads a file the demo leaves beside
// the picture.
class GfxScreenshotUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is missing (scripts/install-deps installs xvfb): "
                            "the screenshot test needs a virtual display";
        // The process id keeps test processes running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("cv_gfx_shot_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // TearDown runs even when SetUp skipped the test, and dir may then still be empty.
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Runs the demo and loads its picture; keeps the demo's output when that fails.
    static Picture Shoot(const std::string& name, const std::string& extra = "") {
        fs::path png = dir / (name + ".png"), log = dir / (name + ".log");
        // In a sanitizer build the display libraries (D-Bus, the software rasteriser) leave
        // allocations at exit that are not the game's; the headless tests check the game's own.
        std::string command = "ASAN_OPTIONS=detect_leaks=0 sh '" CV_SOURCE_DIR "/tests/engine/gfx/run-under-xvfb.sh' '" + std::string(GFX_DEMO_SCENE) +
                              "' --screenshot '" + png.string() + "' --frames 30 " + extra + " > '" + log.string() +
                              "' 2>&1";
        // Failures are added to errors and an empty Picture is returned, because ASSERT macros
        // only work in functions returning void. Tests therefore check errors before they touch a
        // pixel.
        Picture p;
        if (std::system(command.c_str()) != 0) {
            errors += name + ": the demo failed: " + ReadAll(log);
            return p;
        }
        int channels = 0;
        // The final 4 forces RGBA output whatever the file holds, which is what At relies on;
        // channels only receives the file's own count.
        unsigned char* data = stbi_load(png.string().c_str(), &p.width, &p.height, &channels, 4);
        if (!data) {
            errors += name + ": no picture written: " + ReadAll(log);
            return p;
        }
        p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
        return p;
    }

    // Takes the same name as the earlier Shoot call. A missing file gives an empty list, which the
    // caller's size check catches.
    static std::vector<Region> Regions(const std::string& name) {
        std::vector<Region> out;
        std::ifstream in(dir / (name + ".png.regions"));
        Region r;
        float l, t, rt, b;
        // Fields are split on whitespace, so a name must be one word, and reading stops at the
        // first incomplete record. Coordinates are cut towards zero: 12.9 becomes 12.
        while (in >> r.name >> l >> t >> rt >> b) {
            r.left = static_cast<int>(l), r.top = static_cast<int>(t), r.right = static_cast<int>(rt),
            r.bottom = static_cast<int>(b);
            out.push_back(r);
        }
        return out;
    }

    static inline fs::path dir;
    static inline std::string errors;
};

// Keeps the top four bits of red, green and blue, so tiny shade differences do not count as new
// colours. For example (255, 128, 16) gives 15, 8 and 1, packed as 0xF81.
int Quantized(const unsigned char* px) { return (px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4); }

// The spread of the channels relative to the brightest: (200, 100, 50) gives 150 / 200 = 0.75, and
// any grey gives 0. Black is handled apart to avoid dividing by zero.
float Saturation(const unsigned char* px) {
    int hi = std::max({px[0], px[1], px[2]}), lo = std::min({px[0], px[1], px[2]});
    return hi == 0 ? 0.f : static_cast<float>(hi - lo) / static_cast<float>(hi);
}

TEST_F(GfxScreenshotUnderXvfb, TheArenaShowsThreeLitOutlinedHeroes) {
    const Picture p = Shoot("arena");
    ASSERT_TRUE(errors.empty()) << errors;
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);

    std::unordered_map<int, int> histogram;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) ++histogram[Quantized(p.At(x, y))];
    int commonest = 0;
    for (const auto& [color, count] : histogram) commonest = std::max(commonest, count);
    EXPECT_GT(histogram.size(), 150u) << "a blank or flat picture";
    EXPECT_LT(commonest, p.width * p.height / 3) << "one colour fills the picture";

    std::vector<Region> regions = Regions("arena");
    ASSERT_EQ(regions.size(), 4u);
    // Copied rather than referenced, since pop_back destroys the element. The panel has to be the
    // last record, leaving three heroes.
    const Region panel = regions.back();
    regions.pop_back();
    ASSERT_EQ(panel.name, "Panel");
    {
        SCOPED_TRACE("the interface panel");
        ASSERT_GE(panel.left, 0);
        ASSERT_LE(panel.right, p.width);
        ASSERT_GE(panel.top, 0);
        ASSERT_LE(panel.bottom, p.height);
        std::set<int> colors;
        for (int y = panel.top; y < panel.bottom; ++y)
            for (int x = panel.left; x < panel.right; ++x) colors.insert(Quantized(p.At(x, y)));
        EXPECT_GE(colors.size(), 8u) << "the panel with its buttons and labels is missing";
    }
    for (const Region& r : regions) {
        SCOPED_TRACE(r.name);
        // These are ASSERTs because the loops below would read outside the pixel buffer with a
        // region that crosses the picture's edge.
        ASSERT_GE(r.left, 0);
        ASSERT_LE(r.right, p.width);
        ASSERT_GE(r.top, 0);
        ASSERT_LE(r.bottom, p.height);
        ASSERT_GT((r.right - r.left) * (r.bottom - r.top), 1500) << "the hero is too small to check";
        std::set<int> colors;
        int dark = 0, vivid = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const unsigned char* px = p.At(x, y);
                colors.insert(Quantized(px));
                // One pixel may count as both dark and vivid: (40, 10, 10) sums to 60 and has
                // saturation 0.75.
                if (px[0] + px[1] + px[2] < 150) ++dark;  // outline and shadowed cloth
                if (Saturation(px) > 0.45f) ++vivid;     // the class colours
            }
        }
        EXPECT_GE(colors.size(), 25u) << "a lit, shaded body has many tones";
        EXPECT_GT(dark, 40) << "the dark outline is missing";
        EXPECT_GT(vivid, 100) << "the class colours are missing";
    }
}

float MeanSaturationOfLowerHalf(const Picture& p) {
    // The arena floor and the heroes, below the floating texts (which are not graded).
    double sum = 0;
    for (int y = p.height / 2; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) sum += Saturation(p.At(x, y));
    // The divisor matches the rows visited even for odd heights: a height of 5 visits rows 2 to 4,
    // and 5 - 2 is 3.
    return static_cast<float>(sum / (static_cast<double>(p.width) * (p.height - p.height / 2)));
}

TEST_F(GfxScreenshotUnderXvfb, TheDefeatLookGreysTheArenaOut) {
    // The same scene without the grade measures about 0.37, with it about 0.11.
    const Picture defeat = Shoot("defeat", "--defeat");
    ASSERT_TRUE(errors.empty()) << errors;
    // An empty picture would make the mean 0 / 0.
    ASSERT_FALSE(defeat.rgba.empty());
    EXPECT_LT(MeanSaturationOfLowerHalf(defeat), 0.2f);
}

}  // namespace
