// The lobby's small panels and the interface widgets, each as a screen uses it.
#include "tests/game/frontend/FrontendKit.h"

#include "engine/core/Transform.h"
#include "engine/os/Clipboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/records/TranslatedText.h"
#include "game/frontend/LobbyPanels.h"
#include "game/frontend/SmallWidgets.h"

namespace {

using frontendtest::Client;

// The tab is found by its TabIndex, not by its place in the list, though both agree here. The
// chosen tab's button is locked, so it cannot be pressed again while it is open.
TEST_F(Client, TheChosenTabIsFocusedAndLockedAndTheOthersArePressable) {
    auto& tabs = w.Create("Tabs").AddComponent<ManageHeroesTabs>();
    for (int i = 0; i < 3; ++i) {
        Tab t;
        t.TabIndex = i;
        t.TapButton = engine::Ptr<engine::ui::Button>(&w.Create("Button").AddComponent<engine::ui::Button>());
        t.FocusText = engine::Ptr<engine::GameObject>(&w.Create("FocusText"));
        t.FocusTab = engine::Ptr<engine::GameObject>(&w.Create("FocusTab"));
        tabs.Tabs.push_back(t);
    }
    struct Case {
        int chosen;
        const char* name;
    };
    // Tab 1 comes first so that the second case has a focus to take away. With 7 no TabIndex
    // matches: all three tabs lose their focus and can be pressed, yet CurrentTabActive still
    // becomes 7.
    for (const Case& c : {Case{1, "tab 1"}, Case{7, "no such tab"}}) {
        tabs.ActiveTabSection(c.chosen);
        EXPECT_EQ(tabs.CurrentTabActive, c.chosen);
        for (const Tab& t : tabs.Tabs) {
            bool focused = t.TabIndex == c.chosen;
            EXPECT_EQ(t.FocusText->ActiveSelf(), focused) << c.name;
            EXPECT_EQ(t.FocusTab->ActiveSelf(), focused) << c.name;
            EXPECT_EQ(t.TapButton->Interactable(), !focused) << c.name;
        }
    }
}

TEST_F(Client, TheGuildCardTurnsOverAndBack) {
    auto& card = w.Create("Card").AddComponent<ShowGuildInfo>();
    engine::GameObject& front = w.Create("Front");
    engine::GameObject& back = w.Create("Back");
    // The unturned card has its back hidden; without this the check that turning shows the back
    // would pass by itself.
    back.SetActive(false);
    card.ComponentsToHide = {engine::Ptr<engine::GameObject>(&front)};
    card.ComponentsToShow = {engine::Ptr<engine::GameObject>(&back)};
    card.ShowGuildCard();
    EXPECT_FALSE(front.ActiveSelf());
    EXPECT_TRUE(back.ActiveSelf());
    card.BackGuildCard();
    EXPECT_TRUE(front.ActiveSelf());
    EXPECT_FALSE(back.ActiveSelf());
}

TEST_F(Client, ATipIsAWordOfTheTipListAndAnEmptyListWritesNothing) {
    engine::GameObject& g = w.Create("Tip");
    // Kept inactive while it is put together, so the component has its TipText by the time it is
    // first shown.
    g.SetActive(false);
    auto& text = g.AddComponent<engine::ui::Text>();
    text.SetText("authored");
    auto& tip = g.AddComponent<ShowRandomTip>();
    tip.TipText = engine::Ptr<engine::ui::Text>(&text);
    g.SetActive(true);
    EXPECT_EQ(text.GetText(), "authored");
    g.SetActive(false);
    // With a single key in the list the random choice can only fall on it, which makes the result
    // certain. The object was switched off first, since the tip is written when it is shown.
    tip.RandomTip = {"Tip3"};
    g.SetActive(true);
    EXPECT_EQ(text.GetText(), Internationalization::Word("Tip3"));
    // A word equal to its own key counts as having no authored text, so each loading tip must
    // translate to something else.
    for (const std::string& key : kLoadingTips) EXPECT_NE(Internationalization::Word(key), key) << key << " is authored";
}

TEST_F(Client, AMessagePanelAndALabelTakeTheirWords) {
    auto& panel = w.Create("Info").AddComponent<ActivateAndSetInfoOnPanel>();
    auto& text = w.Create("Text").AddComponent<engine::ui::Text>();
    engine::GameObject& shown = w.Create("Panel");
    shown.SetActive(false);
    panel.InfoText = engine::Ptr<engine::ui::Text>(&text);
    panel.PanelGameObject = engine::Ptr<engine::GameObject>(&shown);
    // The argument is a key: its translation goes into the text, and the hidden panel is switched
    // on in the same call.
    panel.SetInfo("ConnectionFailed");
    EXPECT_EQ(text.GetText(), "The connection failed. Try again later.");
    EXPECT_TRUE(shown.ActiveSelf());

    auto& label = w.Create("Label").AddComponent<engine::ui::Text>();
    auto& changer = w.Create("Changer").AddComponent<ChangeInfoTranslations>();
    changer.SetTranslationAtStart = engine::Ptr<SetTranslationAtStart>(&Translate(label, "Back"));
    // Changes the label at once and also the key kept by its SetTranslationAtStart, so the two do
    // not drift apart.
    changer.ChangePopUpInfo("Quit");
    EXPECT_EQ(label.GetText(), "Quit");
    EXPECT_EQ(changer.SetTranslationAtStart->KeyWord, "Quit");
    CopyToClipBoard::CopyToClipboard("ABC-123");
    EXPECT_EQ(engine::os::Clipboard::GetText(), "ABC-123");
}

TEST_F(Client, TheEarlyLeaveNoticeShowsOnlyAfterAMatchLeftEarly) {
    // Each round has its own panel and component, and the flag is set before the frame in which
    // the component reads it.
    for (bool left : {false, true}) {
        DataStore::DataUser->LeaveOnlineMatch = left;
        engine::GameObject& panel = w.Create("Panel");
        w.Create("Info").AddComponent<InfoForDisconnect>().Panel = engine::Ptr<engine::GameObject>(&panel);
        w.Frame();
        EXPECT_EQ(panel.ActiveSelf(), left);
    }
}

TEST_F(Client, TheLoadingFadeFollowsItsCurveAndRestartsEachTimeItIsShown) {
    struct Case {
        float from, to, duration, t, opacity;
    };
    // The expected values fit a smoothstep: with x = t / duration, the opacity is from + (to -
    // from) * (3x² - 2x³), held between 0 and 1. For 1 to -1 over 1.5 s at 0.6 s, x is 0.4, the
    // step 0.352 and the opacity 1 - 2 * 0.352 = 0.296. End values beyond 0 and 1 make the fade
    // arrive early: for 0 to 1.2, 0.74 s already gives 0.9988, within the tolerance of 1.
    const Case cases[] = {{0.f, 1.2f, 1.f, 0.f, 0.f},  {0.f, 1.2f, 1.f, 0.5f, 0.6f}, {0.f, 1.2f, 1.f, 0.73f, 0.985f},
                          {0.f, 1.2f, 1.f, 0.74f, 1.f}, {1.f, -1.f, 1.5f, 0.75f, 0.f}, {1.f, -1.f, 1.5f, 0.6f, 0.296f}};
    for (const Case& c : cases)
        EXPECT_NEAR(SmoothFade::Curve(c.from, c.to, c.duration, c.t), c.opacity, 0.01f) << c.t;

    engine::GameObject& g = w.Create("Loading");
    g.SetActive(false);
    auto& group = g.AddComponent<engine::ui::CanvasGroup>();
    auto& fade = g.AddComponent<SmoothFade>();
    fade.CanvasGroup = engine::Ptr<engine::ui::CanvasGroup>(&group);
    // The second round shows that the fade starts again from 0 though the first one left the group
    // at full opacity.
    for (int shown = 0; shown < 2; ++shown) {
        g.SetActive(true);
        EXPECT_EQ(group.Alpha(), 0.f);
        // 0.8 s is enough for exactly 1: on the 0 to 1.2 curve the step is 0.896, which gives
        // 1.075 and is cut to 1.
        w.Advance(0.8f);
        EXPECT_EQ(group.Alpha(), 1.f);
        g.SetActive(false);
    }
    g.SetActive(true);
    // Lets the fade in run out before the fade out is asked for.
    w.Advance(1.1f);
    fade.FadeOut();
    w.Advance(0.8f);
    EXPECT_EQ(group.Alpha(), 0.f);
    // The group is invisible before its fade has ended. Input is checked only now, 1.6 s after
    // FadeOut, when the 1.5 s of the falling curve are over.
    w.Advance(0.8f);
    EXPECT_FALSE(group.Interactable);
    EXPECT_FALSE(group.BlocksRaycasts);
}

TEST_F(Client, MailAddressesAreBareAddressesOnly) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Blanks around the address are ignored, but blanks inside it are allowed only within a quoted
    // local part. A display name or a comment makes it more than a bare address and is refused.
    // The domain may be a bracketed literal or a single name such as localhost, while empty parts
    // between dots are refused on either side of the at sign.
    const Case cases[] = {
        {"ann@example.com", true},       {"  ann@example.com\t", true},    {"Ann <ann@example.com>", false},
        {"annexample.com", false},       {"\"ann smith\"@example.com", true}, {"ann@[192.168.0.1]", true},
        {"ann..b@example.com", false},   {".ann@example.com", false},     {"ann@example..com", false},
        {"ann@", false},                 {"@example.com", false},         {"ann@exa mple.com", false},
        {"a.b+c@sub.example.org", true}, {"ann@localhost", true},         {"\"a\\\"b\"@example.com", true},
        {"ann(comment)@example.com", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidateEmail::ValidateEmailField(c.text), c.valid) << '"' << c.text << '"';

    auto& check = w.Create("Mail").AddComponent<ValidateEmail>();
    auto& field = w.Create("Field").AddComponent<engine::ui::InputField>();
    auto& text = w.Create("Text").AddComponent<engine::ui::Text>();
    auto& image = w.Create("Image").AddComponent<engine::ui::Image>();
    check.InputField = engine::Ptr<engine::ui::InputField>(&field);
    check.InputText = engine::Ptr<engine::ui::Text>(&text);
    check.InputImage = engine::Ptr<engine::ui::Image>(&image);
    // The bad address comes first, so the good one must bring the normal colours back and not
    // merely leave them alone.
    field.SetText("nope");
    check.ValidateEmailInput();
    EXPECT_EQ(image.color, check.BadColor);
    field.SetText("ann@example.com");
    check.ValidateEmailInput();
    EXPECT_EQ(image.color, check.NormalColor);
    EXPECT_EQ(text.color, check.NormalTextColor);
}

TEST_F(Client, TheDeleteButtonWantsItsKeywordInAnyCase) {
    auto& check = w.Create("Check").AddComponent<ValidateSameInputString>();
    auto& button = w.Create("Delete").AddComponent<engine::ui::Button>();
    check.DeleteButton = engine::Ptr<engine::ui::Button>(&button);
    // Accented letters in the keyword demand a case comparison that goes beyond ASCII: Ñ and ñ
    // have to match.
    check.KeyWord = "Borrar Ñandú";
    struct Case {
        const char* input;
        bool enabled;
    };
    // Only case is forgiven. A trailing blank is not trimmed, a plain n does not pass for ñ, and
    // an empty input keeps the button off. The refused inputs follow accepted ones, so the button
    // has to be locked again.
    for (const Case& c : {Case{"borrar ñandú", true}, Case{"BORRAR ÑANDÚ", true}, Case{"Borrar Ñandú ", false},
                          Case{"Borrar Nandu", false}, Case{"", false}}) {
        check.ValidateStringInput(c.input);
        EXPECT_EQ(button.Interactable(), c.enabled) << '"' << c.input << '"';
    }
    // Folding turns ß into ss, so the two match although they differ in length; lowering letter by
    // letter would not achieve that.
    EXPECT_EQ(CaseFold("STRASSE"), CaseFold("Straße"));
}

TEST_F(Client, AMarkShrinksAwayFromItsOwnSizeEveryTimeItIsShown) {
    engine::GameObject& mark = w.Create("Mark");
    // A size other than 1 tells a mark that returns to its own scale from one that is reset to a
    // fixed scale of 1.
    mark.transform().SetLocalScale(engine::Vector3(2.f));
    mark.SetActive(false);
    mark.AddComponent<MoveMarkAnimation>().Duration = 0.5f;
    for (int shown = 0; shown < 2; ++shown) {
        mark.SetActive(true);
        // In the second round this shows that the scale is restored on showing, after the first
        // round ended with the mark shrunk.
        EXPECT_EQ(mark.transform().LocalScale().x, 2.f);
        // Half of the 0.5 s duration: smaller but still shown. The next wait brings the total to
        // 0.55 s, just past the end.
        w.Advance(0.25f);
        EXPECT_LT(mark.transform().LocalScale().x, 2.f);
        EXPECT_TRUE(mark.ActiveSelf());
        w.Advance(0.3f);
        EXPECT_FALSE(mark.ActiveSelf()) << "the tween's completion switches it off";
    }
}

TEST_F(Client, TimedSwitchesAndTheQuestCheck) {
    engine::GameObject& a = w.Create("A");
    auto& off = w.Create("Off").AddComponent<DeactivateGameObjectsByTime>();
    off.GameObjectsToDeactivate = {engine::Ptr<engine::GameObject>(&a)};
    // Even a delay of 0 does not act inside the call; the object stays on until a frame has run.
    off.DeactivateByTime(0);
    EXPECT_TRUE(a.ActiveSelf());
    w.Frame();
    EXPECT_FALSE(a.ActiveSelf()) << "on the next frame";

    engine::GameObject& counterpart = w.Create("Counterpart");
    engine::GameObject& holder = w.Create("Holder");
    // Off before the component is added, so its Counterpart is set by the time it is first
    // enabled. From then on the two are opposites: showing the holder hides the counterpart, and
    // hiding it brings the counterpart back.
    holder.SetActive(false);
    holder.AddComponent<EnableOnDisable>().Counterpart = engine::Ptr<engine::GameObject>(&counterpart);
    holder.SetActive(true);
    EXPECT_FALSE(counterpart.ActiveSelf());
    holder.SetActive(false);
    EXPECT_TRUE(counterpart.ActiveSelf());

    DataStore::DataUser->MissionsCompleted = engine::List<std::uint16_t>{3};
    for (int mission : {3, 4}) {
        engine::GameObject& marker = w.Create("Marker");
        // Each marker starts in the opposite of its expected end state, so the check has to switch
        // it in both rounds. Mission 3 is completed and its marker goes from on to off; mission 4
        // is not, and its marker goes from off to on.
        marker.SetActive(mission == 3);
        auto& check = w.Create("Check").AddComponent<CheckForQuestComplete>();
        check.QuestIndex = mission;
        check.GameObjectToActive = engine::Ptr<engine::GameObject>(&marker);
        // 0.35 s and then 0.45 s in total lie on either side of the check's 0.4 s delay.
        w.Advance(0.35f);
        EXPECT_EQ(marker.ActiveSelf(), mission == 3) << "not before 0.4 s";
        w.Advance(0.1f);
        EXPECT_EQ(marker.ActiveSelf(), mission != 3) << mission;
    }
}

}  // namespace
