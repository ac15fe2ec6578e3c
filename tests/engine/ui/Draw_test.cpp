// Drawing needs no window: the immediate-mode library runs on its own and the test reads the
// geometry the interface pass produced.

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/core/Input.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Painter.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Gives each test its own ImGui context, with fonts loaded and a fixed 1280 by 720 display, and
// measures an interface pass by the vertices it leaves behind.
class ImGuiFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // ImGui asserts in NewFrame without a valid display size and a positive time step, which a
        // window backend would normally supply.
        io.DisplaySize = {1280.f, 720.f};
        io.DeltaTime = 1.f / 60.f;
        // Without a file name ImGui neither reads nor writes its settings file, so no state passes
        // between runs.
        io.IniFilename = nullptr;
        Fonts::Load();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        // Asking for the pixels builds the font atlas, which must exist before the first frame;
        // the pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override {
        // The fonts go first, while the context that holds their atlas still exists.
        Fonts::Unload();
        ImGui::DestroyContext();
    }
    // Vertices drawn into the background list by one interface pass.
    int DrawFrame() {
        ImGui::NewFrame();
        DrawAllCanvases();
        ImGui::Render();
        // Read after Render, since the list keeps its geometry until the next NewFrame clears it.
        return ImGui::GetBackgroundDrawList()->VtxBuffer.Size;
    }
};

}  // namespace

TEST_F(ImGuiFrame, CanvasesDrawOnlyWhatIsVisible) {
    test::World w;
    GameObject& canvas = CreateCanvas("Canvas");
    Image& panel = CreatePanel(canvas, "Panel");
    CreateButton(panel.gameObject(), "OkButton", "Play <color=red>now</color>");
    CreateProgressBar(panel.gameObject(), "Ring", ProgressStyle::Ring).SetValue(0.4f);
    CreateToggle(panel.gameObject(), "Toggle", "Sound", true);
    CreateInputField(panel.gameObject(), "Name", "Nickname").ActivateInputField();
    Image& timer = CreateImage(panel.gameObject(), "Timer");
    timer.Type = ImageType::Filled;
    timer.Fill = FillMethod::Radial360;
    timer.SetFillAmount(0.7f);
    int painted = 0;
    Sprites::RegisterPainted("hero.icon", [&](Painter& p, const Rect& r, Color c) {
        ++painted;
        p.FillCircle(r.Center(), r.width * 0.5f, c);
    });
    CreateImage(panel.gameObject(), "Icon", "hero.icon");

    int full = DrawFrame();
    EXPECT_GT(full, 100);
    EXPECT_EQ(painted, 1);

    // With alpha 0 the whole panel is skipped, not drawn transparent: no vertices appear and the
    // painter is not called, so its count stays at 1 through the two later passes.
    AddCanvasGroup(panel.gameObject()).SetAlpha(0.f);
    EXPECT_EQ(DrawFrame(), 0);
    canvas.SetActive(false);
    EXPECT_EQ(DrawFrame(), 0);
    EXPECT_EQ(painted, 1);
}

TEST_F(ImGuiFrame, ImmediatePassesRunDeepestFirst) {
    test::World w;
    std::vector<int> order;
    // Added first but run last: depth 0 comes before -1000, so the lower number is drawn on top.
    auto front = ImmediateGui::Add(-1000, [&] {
        order.push_back(-1000);
        gui::DrawRect({0.f, 0.f, 1280.f, 720.f}, Color::Black().WithAlpha(0.5f));
    });
    auto panel = ImmediateGui::Add(0, [&] {
        order.push_back(0);
        gui::BeginArea("Lan", {10.f, 10.f, 500.f, 300.f}, true);
        gui::Button("Refresh LAN", 0.f, 25.f);
        gui::BeginHorizontal();
        gui::Label("IP:");
        std::string ip = "127.0.0.1";
        gui::TextField("ip", ip, 120.f);
        gui::Space(10.f);
        gui::EndHorizontal();
        gui::EndArea();
    });
    DrawFrame();
    EXPECT_EQ(order, (std::vector<int>{0, -1000}));
    // The passes capture this test's locals by reference, so both must be removed before it
    // returns.
    ImmediateGui::Remove(front);
    ImmediateGui::Remove(panel);
    order.clear();
    DrawFrame();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(ImmediateGui::PassCount(), 0u);
}
