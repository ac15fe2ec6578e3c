// A small screen of every kind of control, built, clicked, typed into and read back without a
// window, the way the game's screens are tested.

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RowPool.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Builds one panel with every control and keeps pointers to them; the world owns the objects, so
// it must be created first and outlive the use of these pointers. Two listeners hold the address
// of this struct, so it must not be copied or moved.
struct SettingsScreen {
    GameObject* canvas = nullptr;
    Image* panel = nullptr;
    Text* title = nullptr;
    Button* ok = nullptr;
    Toggle* music = nullptr;
    Dropdown* quality = nullptr;
    InputField* email = nullptr;
    InputField* password = nullptr;
    ProgressBar* energy = nullptr;
    ProgressBar* cooldown = nullptr;
    Slider* volume = nullptr;
    ScrollRect* list = nullptr;
    Image* icon = nullptr;
    int okClicks = 0;
    // One entry for each notification, holding the value sent, so that a missing or surplus event
    // shows as well as a wrong one.
    std::vector<bool> musicChanges;

    SettingsScreen() {
        // The size is set here because it would otherwise carry over from an earlier test. Both
        // sides are two thirds of 1920 by 1080, so canvas units shrink to two thirds and the panel
        // of 1600 by 1000 leaves a free border on every side.
        Input::SetScreenSize({1280.f, 720.f});
        canvas = &CreateCanvas("Canvas");
        panel = &CreatePanel(*canvas, "Panel");
        RectOf(panel->gameObject()).Place({0.5f, 0.5f}, {1600.f, 1000.f});
        GameObject& p = panel->gameObject();
        title = &CreateLabel(p, "Title", "Settings <color=yellow>v2</color>", 48.f);
        // Offsets run from the anchor with y upward, so a control hung from the top takes a
        // negative y, and one hung from the right edge a negative x.
        RectOf(title->gameObject()).Place({0.5f, 1.f}, {800.f, 80.f}, {0.f, -20.f});
        ok = &CreateButton(p, "OkButton", "OK");
        RectOf(ok->gameObject()).Place({0.5f, 0.f}, {300.f, 90.f}, {0.f, 30.f});
        ok->onClick.AddListener([this] { ++okClicks; });
        music = &CreateToggle(p, "MusicToggle", "Music", true);
        RectOf(music->gameObject()).Place({0.f, 1.f}, {360.f, 64.f}, {40.f, -140.f});
        music->onValueChanged.AddListener([this](bool on) { musicChanges.push_back(on); });
        quality = &CreateDropdown(p, "Quality", {"Low", "Medium", "High"});
        RectOf(quality->gameObject()).Place({0.f, 1.f}, {380.f, 72.f}, {40.f, -240.f});
        email = &CreateInputField(p, "Email", "E-mail", ContentType::EmailAddress);
        RectOf(email->gameObject()).Place({0.f, 1.f}, {520.f, 80.f}, {40.f, -340.f});
        password = &CreateInputField(p, "Password", "Password", ContentType::Password);
        RectOf(password->gameObject()).Place({0.f, 1.f}, {520.f, 80.f}, {40.f, -440.f});
        energy = &CreateProgressBar(p, "Energy");
        RectOf(energy->gameObject()).Place({1.f, 1.f}, {400.f, 32.f}, {-40.f, -140.f});
        cooldown = &CreateProgressBar(p, "Cooldown", ProgressStyle::Ring);
        RectOf(cooldown->gameObject()).Place({1.f, 1.f}, {120.f, 120.f}, {-40.f, -200.f});
        volume = &CreateSlider(p, "Volume", 0.f, 10.f, 5.f);
        RectOf(volume->gameObject()).Place({1.f, 1.f}, {400.f, 44.f}, {-40.f, -360.f});
        list = &CreateScrollView(p, "List");
        RectOf(list->gameObject()).Place({1.f, 0.f}, {500.f, 300.f}, {-40.f, 40.f});
        icon = &CreateImage(p, "Icon", "hero.icon", Color::Hex(0xff8844));
        RectOf(icon->gameObject()).Place({0.f, 0.f}, {96.f, 96.f}, {40.f, 40.f});
    }
};

}  // namespace

TEST(Screen, EveryKindOfControlIsBuiltAndReadBackByPath) {
    test::World w;
    SettingsScreen s;
    w.Frame();
    EXPECT_EQ(FindByPath("Canvas/Panel/OkButton"), &s.ok->gameObject());
    EXPECT_EQ(FindByPath("Canvas/Panel/OkButton/Text")->GetComponent<Text>()->GetText(), "OK");
    EXPECT_EQ(s.title->GetText(), "Settings <color=yellow>v2</color>");
    EXPECT_EQ(s.title->PlainText(), "Settings v2");
    // A new drop-down shows its first option without any choice having been made.
    EXPECT_EQ(s.quality->CaptionText->GetText(), "Low");
    EXPECT_TRUE(FindByPath("Canvas/Panel/MusicToggle/Background/Checkmark")->ActiveSelf());
    // The placeholder is a child of its own that is active while the field is empty.
    EXPECT_TRUE(FindByPath("Canvas/Panel/Email/Placeholder")->ActiveSelf());
    EXPECT_NE(FindByPath("Canvas/Panel/List/Viewport/Content"), nullptr);
    EXPECT_EQ(FindByPath("Canvas/Panel/Missing"), nullptr);

    // 12 of 15 is 0.8. A maximum of 0 gives an empty bar instead of a division by zero, and a
    // plain value of 1.7 is cut to 1.
    s.energy->SetValue(12.f, 15.f);
    EXPECT_FLOAT_EQ(s.energy->Value(), 0.8f);
    s.energy->SetValue(3.f, 0.f);
    EXPECT_FLOAT_EQ(s.energy->Value(), 0.f);
    s.cooldown->SetValue(1.7f);
    EXPECT_FLOAT_EQ(s.cooldown->Value(), 1.f);
}

TEST(Screen, ClickingAButtonByPathRaisesItsListenersOnce) {
    test::World w;
    SettingsScreen s;
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/Panel/OkButton"), ClickResult::Clicked);
    EXPECT_EQ(s.okClicks, 1);
    // The label inside the button passes the click to it.
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/Panel/OkButton/Text"), ClickResult::Clicked);
    EXPECT_EQ(s.okClicks, 2);
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/Panel/Nothing"), ClickResult::NotFound);
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/Panel/Title"), ClickResult::NoHandler);  // the panel under the label

    // The two ways to take a button out of use are told apart: a disabled one is found but
    // refuses, while an inactive one counts as not found, although the object still exists.
    // Neither adds to the click count.
    s.ok->SetInteractable(false);
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/Panel/OkButton"), ClickResult::NotInteractable);
    s.ok->gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/Panel/OkButton"), ClickResult::NotFound);
    EXPECT_EQ(s.okClicks, 2);
}

TEST(Screen, TogglesNotifyWhenClickedOrSetAndStaySilentWhenSetWithoutNotify) {
    test::World w;
    SettingsScreen s;
    GameObject* check = FindByPath("Canvas/Panel/MusicToggle/Background/Checkmark");

    EXPECT_EQ(EventSystem::ClickByPath("Canvas/Panel/MusicToggle"), ClickResult::Clicked);
    EXPECT_FALSE(s.music->IsOn());
    EXPECT_FALSE(check->ActiveSelf());
    // The silent setter skips only the event; the state and the check mark change as usual.
    s.music->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(s.music->IsOn());
    EXPECT_TRUE(check->ActiveSelf());
    s.music->SetIsOn(true);  // no change, no event
    s.music->SetIsOn(false);
    // The toggle starts on, so the click sends false. The silent set back to on and the repeated
    // on send nothing, and the last call sends false again.
    EXPECT_EQ(s.musicChanges, (std::vector<bool>{false, false}));
}

TEST(Screen, ToggleGroupKeepsOneOn) {
    test::World w;
    GameObject& canvas = CreateCanvas("Canvas");
    ToggleGroup& group = canvas.AddComponent<ToggleGroup>();
    // Already on when it joins, so the group has to take over an existing state and switch it off
    // once B is chosen.
    Toggle& a = CreateToggle(canvas, "A", "A", true);
    Toggle& b = CreateToggle(canvas, "B", "B");
    // Moves B away from A, as the two would otherwise share a spot and A could be in the way of
    // the click.
    RectOf(b.gameObject()).AnchoredPosition = {0.f, -200.f};
    a.SetGroup(&group);
    b.SetGroup(&group);
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/B"), ClickResult::Clicked);
    EXPECT_TRUE(b.IsOn());
    EXPECT_FALSE(a.IsOn());
    EventSystem::ClickByPath("Canvas/B");  // the only one on stays on
    EXPECT_TRUE(b.IsOn());

    // A toggle of a panel never shown leaves the group when it is destroyed.
    GameObject& hidden = Runtime::Get().CreateObject("Hidden", &canvas);
    // Deactivated before the toggle is made, so C has never been active when it is destroyed, yet
    // it must still be taken off the group's list.
    hidden.SetActive(false);
    Toggle& c = CreateToggle(hidden, "C", "C");
    c.SetGroup(&group);
    EXPECT_EQ(group.Toggles().size(), 3u);
    Runtime::Get().Destroy(&hidden);
    w.Frame();
    // A pointer to C left in the group would dangle, and switching A on below has the group act on
    // its members.
    EXPECT_EQ(group.Toggles(), (std::vector<Toggle*>{&a, &b}));
    a.SetIsOn(true);
    EXPECT_FALSE(b.IsOn());
}

TEST(Screen, TypingIntoAFocusedFieldFollowsItsContentTypeAndSubmitsOnEnter) {
    test::World w;
    SettingsScreen s;
    std::vector<std::string> changes, submits, ends;
    s.email->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    s.email->onSubmit.AddListener([&](const std::string& t) { submits.push_back(t); });
    s.email->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });

    // This text is dropped and not kept for later: it does not turn up when the field takes focus
    // further down.
    Input::AddText("ignored");  // not focused yet
    w.Frame();
    EXPECT_EQ(s.email->GetText(), "");

    EXPECT_EQ(EventSystem::ClickByPath("Canvas/Panel/Email"), ClickResult::Clicked);
    EXPECT_TRUE(s.email->IsFocused());
    Input::AddText("Kai Z@mail.es");  // a blank is no e-mail character
    w.Frame();
    EXPECT_EQ(s.email->GetText(), "KaiZ@mail.es");
    EXPECT_FALSE(FindByPath("Canvas/Panel/Email/Placeholder")->ActiveSelf());
    EXPECT_EQ(FindByPath("Canvas/Panel/Email/Text")->GetComponent<Text>()->GetText(), "KaiZ@mail.es");

    // Each key is held for one frame and then let go. Backspace is released before Enter is read,
    // so exactly one character goes.
    Input::SetKey(Key::Backspace, true);
    w.Frame();
    Input::SetKey(Key::Backspace, false);
    Input::SetKey(Key::Enter, true);
    w.Frame();
    Input::SetKey(Key::Enter, false);
    EXPECT_EQ(s.email->GetText(), "KaiZ@mail.e");
    // Enter raises both the submit and the end of the edit, with the same text, and takes the
    // focus away.
    EXPECT_EQ(submits, (std::vector<std::string>{"KaiZ@mail.e"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"KaiZ@mail.e"}));
    // One change for each of the 12 characters kept and one for the Backspace, 13 in all; the
    // refused blank raises none.
    EXPECT_EQ(changes.size(), std::string("KaiZ@mail.es").size() + 1);
    EXPECT_FALSE(s.email->IsFocused());

    // Focusing another field ends this one's edit; passwords show as stars.
    EventSystem::ClickByPath("Canvas/Panel/Email");
    EventSystem::ClickByPath("Canvas/Panel/Password");
    EXPECT_FALSE(s.email->IsFocused());
    // The first end came from Enter. The second comes from losing the focus, even though nothing
    // was typed in between.
    EXPECT_EQ(ends.size(), 2u);
    // The literal is split so that the c is not read as one more hex digit of the escape. The word
    // has 7 bytes but 6 characters, and the field shows one star for each character.
    Input::AddText("s\xC3\xA9" "cret");
    w.Frame();
    EXPECT_EQ(s.password->GetText(), "s\xC3\xA9" "cret");
    EXPECT_EQ(FindByPath("Canvas/Panel/Password/Text")->GetComponent<Text>()->GetText(), "******");
    // A press on nothing ends the edit too.
    EventSystem::ClickAt({2.f, 2.f});
    EXPECT_FALSE(s.password->IsFocused());
}

TEST(Screen, ContentTypesAndCharacterLimit) {
    // Each row types a text into a field of its own and names what is left. Refused characters are
    // skipped and the rest is kept: a minus counts only in front and a decimal point only once, so
    // "-12-3a4" gives -1234 and "3.1.4x" gives 3.14.
    struct Case {
        ContentType type;
        // Counted in characters, not bytes, where 0 means no limit: a limit of 3 keeps three
        // two-byte letters, 6 bytes.
        int limit;
        const char* typed;
        const char* kept;
    } cases[] = {
        {ContentType::Standard, 0, "Hi there!", "Hi there!"},
        {ContentType::Standard, 4, "Pellwright", "Pell"},
        {ContentType::Standard, 3, "\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1", "\xC3\xB1\xC3\xB1\xC3\xB1"},  // whole characters
        {ContentType::IntegerNumber, 0, "-12-3a4", "-1234"},
        {ContentType::DecimalNumber, 0, "3.1.4x", "3.14"},
        {ContentType::Alphanumeric, 0, "ab-C 9_", "abC9"},
        {ContentType::Pin, 0, "12ab34", "1234"},
        {ContentType::EmailAddress, 0, "a b@c.d\t", "ab@c.d"},
        {ContentType::Standard, 0, "line\nbreak\x01", "linebreak"},
    };
    test::World w;
    GameObject& canvas = CreateCanvas("Canvas");
    for (const auto& c : cases) {
        InputField& f = CreateInputField(canvas, "Field", "");
        f.Type = c.type;
        f.CharacterLimit = c.limit;
        // Typed straight into the field, so no focus, click or frame is needed, and the fields may
        // share a name. The type and the limit are set first because they filter what is typed.
        f.TypeText(c.typed);
        EXPECT_EQ(f.GetText(), c.kept) << c.typed;
    }
}

TEST(Screen, DropDownOpensItsListAndAChoiceSetsValueAndCaption) {
    test::World w;
    SettingsScreen s;
    std::vector<int> values;
    s.quality->onValueChanged.AddListener([&](int v) { values.push_back(v); });

    EXPECT_EQ(EventSystem::ClickByPath("Canvas/Panel/Quality"), ClickResult::Clicked);
    ASSERT_TRUE(s.quality->IsExpanded());
    // The list lies over everything: the button under it cannot be reached while it is open.
    EXPECT_EQ(EventSystem::ClickByPath("Canvas/Panel/OkButton"), ClickResult::Blocked);
    // The open list is a root object of its own, so its path does not start at the canvas. Items
    // are numbered from 0, which makes Item 2 the third option, "High".
    EXPECT_EQ(EventSystem::ClickByPath("Dropdown List/Content/Item 2"), ClickResult::Clicked);
    EXPECT_FALSE(s.quality->IsExpanded());
    EXPECT_EQ(s.quality->Value(), 2);
    EXPECT_EQ(s.quality->CaptionText->GetText(), "High");
    // The list is looked up after a frame has run; IsExpanded is already false before that.
    w.Frame();
    EXPECT_EQ(FindByPath("Dropdown List"), nullptr);

    s.quality->SetValueWithoutNotify(0);
    EXPECT_EQ(s.quality->CaptionText->GetText(), "Low");
    s.quality->SetValue(7);  // clamped to the last option
    // The first 2 is the click on the item, the second is 7 cut to the last index. The silent set
    // to 0 in between adds nothing, but it makes the second 2 a real change.
    EXPECT_EQ(values, (std::vector<int>{2, 2}));
    EXPECT_EQ(s.okClicks, 0);
}

TEST(Screen, RowPoolMakesItsRowsFromATemplate) {
    test::World w;
    // A template is a function that fills an empty root object. It goes into a registry shared by
    // the whole program, under the name that Build looks up.
    Templates::Register("MatchRow", [](GameObject& root) {
        RectOf(root).SizeDelta = {0.f, 80.f};
        CreateButton(root, "Join", "Join");
        CreateLabel(root, "Code", "", 28.f);
    });
    SettingsScreen s;
    GameObject* content = FindByPath("Canvas/Panel/List/Viewport/Content");
    RowPool& pool = s.list->gameObject().AddComponent<RowPool>();
    ASSERT_TRUE(pool.Build("MatchRow", 5, content));
    EXPECT_EQ(pool.Count(), 5);
    // All five rows are made in advance and start hidden; Show reveals one and returns it to be
    // filled.
    EXPECT_EQ(pool.ShownCount(), 0);
    pool.Show(0)->FindChild("Code")->GetComponent<Text>()->SetText("ABC12");
    pool.Show(1);
    EXPECT_EQ(pool.ShownCount(), 2);
    // A row is named after its template, a blank and its index, which is how the path finds it.
    EXPECT_EQ(FindByPath("Canvas/Panel/List/Viewport/Content/MatchRow 0/Code")->GetComponent<Text>()->GetText(), "ABC12");
    // Rows run from 0 to 4, and an index past the end gives null.
    EXPECT_EQ(pool.Row(5), nullptr);
    // The template's root has no button itself, so the search must go down to the row's Join
    // child. It works on a row that was never shown.
    EXPECT_NE(pool.RowComponent<Button>(4), nullptr);
    pool.HideAll();
    EXPECT_EQ(pool.ShownCount(), 0);

    // An unknown template makes Build return false and log the name, so a mistyped one can be
    // traced.
    EXPECT_FALSE(pool.Build("NoSuchRow", 2));
    EXPECT_TRUE(w.Logged("NoSuchRow"));
    // Empties the shared registry so that no template reaches the tests that run after this one.
    Templates::Clear();
}
