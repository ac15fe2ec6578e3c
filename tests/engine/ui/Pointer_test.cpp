// The pointer's rules: what lies on top takes it, canvas groups decide what may be pressed and
// what lets the pointer through, and a tap over the interface is never an order in the world.

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using namespace engine::ui;

namespace {

// What the game does with a primary press that the interface did not take: a move order.
class WorldTap : public Component {
public:
    int orders = 0;
    void Update() override {
        // The button counts as down in the frame of the press alone, so a tap that spans two
        // frames gives at most one order.
        if (Input::GetMouseButtonDown(0) && !EventSystem::IsPointerOverUi()) ++orders;
    }
};

// A canvas with one centred button and a full-screen cover made after it, and so lying on top. It
// needs a live world before it is built, and it must not be copied or moved, because the button's
// listener holds its address.
struct Lobby {
    GameObject* canvas;
    Button* host;
    CanvasGroup* blocker;
    int hosted = 0;

    Lobby() {
        canvas = &CreateCanvas("Canvas");
        host = &CreateButton(*canvas, "HostButton", "Host");
        RectOf(host->gameObject()).Place({0.5f, 0.5f}, {300.f, 100.f});
        host->onClick.AddListener([this] { ++hosted; });
        // A full-screen click blocker over the lobby, lowered at first.
        Image& cover = CreateImage(*canvas, "AvoidClicksInputs", {}, Color::Black().WithAlpha(0.6f));
        RectOf(cover.gameObject()).Stretch();
        blocker = &AddCanvasGroup(cover.gameObject());
        blocker->SetVisible(false);
    }
    // Worked out at each call, so it follows the current screen size.
    Vector2 HostCenter() const { return RectOf(host->gameObject()).ScreenRect().Center(); }
};

// Press and release get a frame each, because the interface has to see the button down before it
// can take the release as a click. The pointer stays at the tapped spot afterwards.
void Tap(test::World& w, Vector2 at) {
    Input::SetMousePosition(at);
    Input::SetMouseButton(0, true);
    w.Frame();
    Input::SetMouseButton(0, false);
    w.Frame();
}

}  // namespace

TEST(CanvasGroups, GroupRulesDecideWhatIsPressedAndWhatBlocks) {
    // The second row separates the two rules: alpha 0 hides the cover, but BlocksRaycasts alone
    // decides whether it stops a click.
    struct Case {
        const char* name;
        float alpha;
        bool interactable;
        bool blocks;
        ClickResult result;
        int hosted;
    } cases[] = {
        {"lowered blocker lets clicks through", 0.f, false, false, ClickResult::Clicked, 1},
        {"invisible blocker that blocks still stops them", 0.f, false, true, ClickResult::Blocked, 0},
        {"raised blocker stops them", 1.f, true, true, ClickResult::Blocked, 0},
    };
    for (const auto& c : cases) {
        test::World w;
        Lobby lobby;
        // The three settings are written one by one, since SetVisible would change them together
        // and could not give an invisible cover that blocks.
        lobby.blocker->SetAlpha(c.alpha);
        lobby.blocker->Interactable = c.interactable;
        lobby.blocker->BlocksRaycasts = c.blocks;
        EXPECT_EQ(EventSystem::ClickByPath("Canvas/HostButton"), c.result) << c.name;
        EXPECT_EQ(lobby.hosted, c.hosted) << c.name;
    }
}

TEST(CanvasGroups, ControlsUnderANonInteractableGroupCannotBePressed) {
    test::World w;
    Lobby lobby;
    // The group sits on the canvas, above the button, so the refusal is inherited: the button's
    // own setting is untouched.
    CanvasGroup& group = AddCanvasGroup(*lobby.canvas);
    group.Interactable = false;
    EXPECT_FALSE(lobby.host->IsInteractable());
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/HostButton"), ClickResult::NotInteractable);
    EXPECT_EQ(lobby.hosted, 0);

    // A group that ignores its parents starts the rules afresh.
    CanvasGroup& own = AddCanvasGroup(lobby.host->gameObject());
    // The canvas group is still not interactable here; the button answers because the search for
    // groups stops at its own.
    own.IgnoreParentGroups = true;
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/HostButton"), ClickResult::Clicked);
    EXPECT_EQ(lobby.hosted, 1);

    // Alpha is clamped to the range 0 to 1, so an overshooting fade cannot leave it outside.
    group.SetAlpha(-0.5f);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.f);
    group.SetAlpha(1.2f);
    EXPECT_FLOAT_EQ(group.Alpha(), 1.f);
}

TEST(PointerOverUi, ATapOnAButtonIsNeverAWorldOrder) {
    test::World w;
    Lobby lobby;
    WorldTap& tap = w.Spawn<WorldTap>();

    // The same press reaches both listeners of input: the button takes the click, and the world
    // tap sees the pointer over the interface and gives no order.
    Tap(w, lobby.HostCenter());
    EXPECT_EQ(lobby.hosted, 1);  // through the real pointer path
    EXPECT_EQ(tap.orders, 0);

    Tap(w, {5.f, 5.f});  // empty corner: the world's
    EXPECT_EQ(tap.orders, 1);
    EXPECT_EQ(lobby.hosted, 1);

    // The raised blocker is interface too: the whole screen is covered.
    lobby.blocker->SetVisible(true);
    // Both spots are tried: the corner was free before, and the button was clickable before.
    // Neither count may move now.
    Tap(w, {5.f, 5.f});
    Tap(w, lobby.HostCenter());
    EXPECT_EQ(tap.orders, 1);
    EXPECT_EQ(lobby.hosted, 1);

    // Touches count as pointers as well.
    lobby.blocker->SetVisible(false);
    // The mouse is parked on an empty spot so that the touch alone can make the checks below true.
    // Finger 0 is on the button, and finger 3 is not down at all.
    Input::SetMousePosition({5.f, 5.f});
    Input::SetTouches({Touch{0, lobby.HostCenter(), TouchPhase::Began}});
    EXPECT_TRUE(EventSystem::IsPointerOverUi());
    EXPECT_TRUE(EventSystem::IsPointerOverUi(0));
    EXPECT_FALSE(EventSystem::IsPointerOverUi(3));
}

TEST(PointerOverUi, APressReleasedOffTheButtonDoesNotClickIt) {
    test::World w;
    Lobby lobby;
    Input::SetMousePosition(lobby.HostCenter());
    Input::SetMouseButton(0, true);
    w.Frame();
    // Read between the two frames, as the pressed state lasts only until the release.
    EXPECT_TRUE(lobby.host->IsPressed());
    Input::SetMousePosition({5.f, 5.f});
    Input::SetMouseButton(0, false);
    w.Frame();
    // A click needs press and release on the same control; letting go elsewhere clears the pressed
    // state without raising the listener.
    EXPECT_EQ(lobby.hosted, 0);
    EXPECT_FALSE(lobby.host->IsPressed());
}

TEST(Drag, DragEventsBeginPastTheThresholdAndSuppressTheClick) {
    test::World w;
    GameObject& canvas = CreateCanvas("Canvas");
    Image& area = CreateImage(canvas, "AimArea");
    RectOf(area.gameObject()).Stretch();
    EventTrigger& trigger = area.gameObject().AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    Vector2 total{0.f, 0.f};
    trigger.BeginDrag.AddListener([&](PointerEventData&) { seen.push_back("begin"); });
    trigger.Drag.AddListener([&](PointerEventData& e) {
        seen.push_back("drag");
        total += e.Delta;
    });
    trigger.EndDrag.AddListener([&](PointerEventData&) { seen.push_back("end"); });
    trigger.PointerClick.AddListener([&](PointerEventData&) { seen.push_back("click"); });

    // The pointer moves 4 pixels in all, too little to start a drag, so none of the drag events is
    // sent.
    EventSystem::DragAt({100.f, 100.f}, {104.f, 100.f}, 2);  // within the threshold: a click
    EXPECT_EQ(seen, (std::vector<std::string>{"click"}));
    seen.clear();
    EventSystem::DragAt({100.f, 100.f}, {300.f, 200.f}, 4);
    // The number of drag events in between is left open. The check is fatal because front and back
    // need a filled list.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "begin");
    EXPECT_EQ(seen.back(), "end");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "click"), 0);
    // The deltas add up to the whole way from press to release, (200, 100), so the distance
    // covered before the drag began is not lost.
    EXPECT_NEAR(total.x, 200.f, 1e-3f);
    EXPECT_NEAR(total.y, 100.f, 1e-3f);
}

TEST(ScrollView, ContentMovesWithinItsViewport) {
    test::World w;
    Input::SetScreenSize({1920.f, 1080.f});
    GameObject& canvas = CreateCanvas("Canvas");
    ScrollRect& scroll = CreateScrollView(canvas, "List");
    RectOf(scroll.gameObject()).Place({0.5f, 0.5f}, {600.f, 416.f});  // viewport 400 high
    GameObject& content = scroll.Content->gameObject();
    // Without gaps the ten rows of 100 make 1000 units of content. The viewport shows 400, which
    // leaves a scroll range of 600.
    content.GetComponent<LayoutGroup>()->Spacing = 0.f;
    for (int i = 0; i < 10; ++i) RectOf(CreateButton(content, "Row" + std::to_string(i), "Row").gameObject()).SizeDelta = {0.f, 100.f};
    // The content's height comes from the layout, so the layout must run before scroll positions
    // mean anything.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 1.f);  // top shown

    Vector2 center = RectOf(scroll.gameObject()).ScreenRect().Center();
    EventSystem::ScrollAt(center, {0.f, -5.f});  // wheel down by 5 notches of 60
    // Scrolling down moves the content up: 5 notches of 60 raise it by 300, half of the range.
    EXPECT_FLOAT_EQ(scroll.Content->AnchoredPosition.y, 300.f);
    EventSystem::DragAt(center, center + Vector2(0.f, 5000.f), 5);  // far past the end
    // From 300 the drag asks for 5300 and is held at 600, where the last row meets the bottom of
    // the viewport.
    EXPECT_FLOAT_EQ(scroll.Content->AnchoredPosition.y, 600.f);
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 0.f);
    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(scroll.Content->AnchoredPosition.y, 300.f);

    // Rows scrolled out of the viewport are neither seen nor hit.
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/List/Viewport/Content/Row0"), ClickResult::Blocked);
    // At offset 300 the viewport covers 300 to 700 of the content, which is rows 3 to 6: Row4 lies
    // at 400 to 500 and can be clicked, Row0 at 0 to 100 cannot.
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/List/Viewport/Content/Row4"), ClickResult::Clicked);
}
