/*
 * Checks where interface elements end up on screen and how marked-up text is split. The layout
 * tests set a screen size, build a canvas with a few children and compare their rectangles with
 * sums worked out by hand. Screen pixels count from the bottom left with y upward, and sizes given
 * in canvas units are multiplied by the canvas scale. The screen size and the world projector are
 * set through static calls, so each test sets what it depends on.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The tolerance of a thousandth of a pixel absorbs float rounding from the chained scales and
// anchors.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace

TEST(CanvasScale, ReferenceResolutionFitsTheScreen) {
    // The scale is 1 at 1920 by 1080. At 1920 by 540 the width ratio is 1 and the height ratio
    // 0.5; a match of 0.5 averages their base-2 logarithms, 0 and -1, and gives 2 to the power
    // -0.5, about 0.7071.
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1920.f, 1080.f}, 0.5f, 1.f},
        {{960.f, 540.f}, 0.5f, 0.5f},
        {{1920.f, 540.f}, 0.f, 1.f},    // width matched
        {{1920.f, 540.f}, 1.f, 0.5f},   // height matched
        {{1920.f, 540.f}, 0.5f, 0.70710678f},  // halfway in log space
    };
    test::World w;
    GameObject& canvas = CreateCanvas("Canvas");
    for (const auto& c : cases) {
        Input::SetScreenSize(c.screen);
        canvas.GetComponent<Canvas>()->MatchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.GetComponent<Canvas>()->ScaleFactor(), c.scale, 1e-4f);
    }
}

TEST(RectLayout, AnchorsPivotOffsetsAndScaleMapToScreenPixels) {
    test::World w;
    Input::SetScreenSize({960.f, 540.f});  // canvas units are two pixels... halved: scale 0.5
    GameObject& canvas = CreateCanvas("Canvas");
    GameObject& panel = CreateUiObject(canvas, "Panel");
    RectTransform& p = RectOf(panel);
    // 800 by 400 units at scale 0.5 are 400 by 200 pixels; centred on (480, 270) they start at
    // (280, 170).
    p.Place({0.5f, 0.5f}, {800.f, 400.f});
    ExpectRect(p.ScreenRect(), 280.f, 170.f, 400.f, 200.f);

    GameObject& corner = CreateUiObject(panel, "Corner");
    RectTransform& c = RectOf(corner);
    c.Place({1.f, 1.f}, {100.f, 50.f}, {-10.f, -10.f});  // top right, inset
    // The panel ends at x 680 and y 370. The inset of 10 units is 5 pixels and the size 50 by 25,
    // so the corner starts at (625, 340).
    ExpectRect(c.ScreenRect(), 680.f - 5.f - 50.f, 370.f - 5.f - 25.f, 50.f, 25.f);

    GameObject& fill = CreateUiObject(panel, "Fill");
    RectOf(fill).Stretch(20.f, 10.f, 20.f, 10.f);
    ExpectRect(RectOf(fill).ScreenRect(), 290.f, 175.f, 380.f, 190.f);

    // A scale tween on the panel grows it about its pivot and carries the children along.
    panel.transform().SetLocalScale({2.f, 2.f, 1.f});
    ExpectRect(p.ScreenRect(), 80.f, 70.f, 800.f, 400.f);
    ExpectRect(RectOf(fill).ScreenRect(), 100.f, 80.f, 760.f, 380.f);
}

TEST(RectLayout, ColumnLayoutStacksActiveChildrenAndFitsItsContent) {
    test::World w;
    Input::SetScreenSize({1920.f, 1080.f});
    GameObject& canvas = CreateCanvas("Canvas");
    GameObject& list = CreateUiObject(canvas, "List");
    RectTransform& lrt = RectOf(list);
    // The height of 10 is a placeholder that FitContent replaces once the layout has run.
    lrt.Place({0.f, 1.f}, {300.f, 10.f});
    LayoutGroup& lg = list.AddComponent<LayoutGroup>();
    lg.Spacing = 10.f;
    lg.Pad = {5.f, 5.f, 20.f, 20.f};
    lg.ControlChildWidth = true;
    lg.FitContent = true;
    // The width of 50 gives way to ControlChildWidth: 300 less 5 on each side is 290. The height
    // of 100 is kept.
    for (int i = 0; i < 3; ++i) RectOf(CreateUiObject(list, "Row" + std::to_string(i))).SizeDelta = {50.f, 100.f};
    // A hidden row takes neither its height nor a gap, so the two rows left have one spacing of 10
    // between them and the list is 250 high.
    list.GetChild(1)->SetActive(false);

    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(lrt.Size().y, 20.f + 100.f + 10.f + 100.f + 20.f);
    Rect listRect = lrt.ScreenRect();
    Rect first = RectOf(*list.GetChild(0)).ScreenRect();
    Rect third = RectOf(*list.GetChild(2)).ScreenRect();
    // The list hangs from the top of the screen at 1080, so the first row starts at y 960 and the
    // third at 850, which leaves the bottom padding of 20 above the list's lower edge at 830.
    ExpectRect(first, 5.f, listRect.YMax() - 20.f - 100.f, 290.f, 100.f);
    ExpectRect(third, 5.f, first.y - 10.f - 100.f, 290.f, 100.f);
}

TEST(RichText, TagsAreKeptInTheTextAndHonouredAsRuns) {
    auto runs = ParseRichText("1520 <color=green> +12</color> done");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].Text, "1520 ");
    EXPECT_FALSE(runs[0].TextColor.has_value());
    EXPECT_EQ(runs[1].Text, " +12");
    ASSERT_TRUE(runs[1].TextColor.has_value());
    EXPECT_EQ(*runs[1].TextColor, Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(runs[2].Text, " done");

    // Only well-formed, known tags are removed. When an opening tag is refused, its closing tag
    // stays in the text as well.
    struct Case {
        const char* in;
        const char* plain;
    } cases[] = {
        {"{0} <color=red>{1}</color>", "{0} {1}"},
        {"<b>Bold</b> and <i>it</i> <size=40>big</size>", "Bold and it big"},
        {"<color=#ff8800cc>hex</color>", "hex"},
        {"a < b > c", "a < b > c"},         // not a tag
        {"<color=nope>x</color>", "<color=nope>x</color>"},  // unknown colour stays literal
        {"stray </b> close", "stray </b> close"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripRichText(c.in), c.plain) << c.in;
}

TEST(RectLayout, WorldCanvasFloatsAtItsProjectedPositionAndTakesNoPointer) {
    test::World w;
    bool visible = true;
    // Stands in for a camera: the point (1, 2) maps to pixel (740, 560), and an empty result means
    // the point cannot be seen.
    Canvas::SetWorldProjector([&](const Vector3& p, gfx::Camera*) -> std::optional<WorldProjection> {
        if (!visible) return std::nullopt;
        return WorldProjection{{640.f + p.x * 100.f, 360.f + p.y * 100.f}, 100.f};
    });
    GameObject& bars = CreateCanvas("LifeBars");
    Canvas& canvas = *bars.GetComponent<Canvas>();
    canvas.Mode = RenderMode::WorldSpace;
    RectOf(bars).SizeDelta = {200.f, 40.f};
    bars.transform().SetPosition({1.f, 2.f, 0.f});
    ProgressBar& life = CreateProgressBar(bars, "Life");
    RectOf(life.gameObject()).Stretch();
    life.RaycastTarget = true;

    ExpectRect(RectOf(life.gameObject()).ScreenRect(), 640.f, 540.f, 200.f, 40.f);
    // This is the centre of the bar, which is a raycast target, so it is the world-space mode that
    // lets the pointer pass.
    EXPECT_FALSE(EventSystem::IsPointOverUi({740.f, 560.f}));
    visible = false;
    // An unprojected canvas is laid out wholly left of the screen, so nothing of it shows.
    EXPECT_LT(RectOf(life.gameObject()).ScreenRect().XMax(), 0.f);
    // The projector is shared by all canvases and refers to a local of this test, so it must be
    // cleared before the test ends.
    Canvas::SetWorldProjector(nullptr);
}
