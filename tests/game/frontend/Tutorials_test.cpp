// Letters, tutorials and the mission dialogues' box as a player meets them: timelines of the
// typing in stepped time, taps and buttons clicked by path, what is recorded and saved.
#include <functional>
#include <vector>

#include "engine/core/Input.h"
#include "engine/io/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/frontend/DialoguePanels.h"
#include "game/frontend/InGameMenu.h"
#include "game/frontend/MissionDialogues.h"
#include "game/frontend/Tutorials.h"
#include "tests/game/frontend/FrontendKit.h"

namespace {

using frontendtest::Client;
using DialoguePanels::TutorialContent;

// Times are read off at frame ends, so each end of a gap can be late by up to a frame; the checks
// below therefore allow 2.5 steps either way.
constexpr float kStep = 0.001f;

// The times (from the call) at which the label's text changed, over `seconds` of 1 ms frames.
struct Change {
    // The end of the frame that brought the change, so a change in the very first frame reads
    // 0.001.
    float at;
    std::string text;
};
// The label is read once a frame: two characters typed within one frame would count as a single
// change, and clearing the label counts as one too.
std::vector<Change> Watch(engine::test::World& w, const std::string& path, float seconds,
                          const std::function<void(float)>& each = {}) {
    std::vector<Change> changes;
    // What already stands in the label is the baseline and is not reported, so text written
    // between the call before and this one leaves no entry.
    std::string last = frontendtest::TextAt(path);
    for (float t = 0.f; t < seconds; t += kStep) {
        w.Frame(kStep);
        // Runs after the frame and gets the same time a change in that frame would get, so the two
        // can be compared.
        if (each) each(t + kStep);
        std::string now = frontendtest::TextAt(path);
        if (now != last) changes.push_back({t + kStep, now});
        last = now;
    }
    return changes;
}
// The first change has no gap before it: five changes give four gaps, and none or one gives an
// empty list.
std::vector<float> Gaps(const std::vector<Change>& changes) {
    std::vector<float> gaps;
    for (std::size_t i = 1; i < changes.size(); ++i) gaps.push_back(changes[i].at - changes[i - 1].at);
    return gaps;
}
void ExpectEvery(const std::vector<float>& gaps, float expected, const char* what) {
    // Without this an empty list would pass, since the loop below would check nothing.
    EXPECT_FALSE(gaps.empty()) << what;
    for (float gap : gaps) EXPECT_NEAR(gap, expected, 2.5f * kStep) << what;
}
void ExpectGaps(const std::vector<float>& gaps, const std::vector<float>& expected, const char* what) {
    // The sizes must agree before the loop indexes both lists. The assertion leaves only this
    // helper, so the calling test goes on.
    ASSERT_EQ(gaps.size(), expected.size()) << what;
    for (std::size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 2.5f * kStep) << what << " gap " << i;
}

// A tutorial whose lines are keys the table lacks, so each line reads as its key.
TutorialContent Lines(std::vector<std::string> lines, int id = 77, int mission = -1) {
    TutorialContent c;
    c.Name = "Help";
    c.Id = id;
    c.MissionRequired = mission;
    c.Lines = std::move(lines);
    // The same three entries whatever the number of lines; the empty second one lets a test see
    // what a line without a picture does.
    c.Portraits = {"portrait/guide-aldous", "", "portrait/morwen"};
    return c;
}

// An object that does not exist counts as not shown, and so does one that is on under a parent
// that is off.
bool Shown(const std::string& path) {
    engine::GameObject* g = frontendtest::At(path);
    return g && g->ActiveInHierarchy();
}
// Recorded in the saved player record.
bool Recorded(int id) {
    if (!DataStore::ExistSaved()) return false;
    // Reads the record back from the save, so the answer is about what was written and not what
    // the running game holds. DataStore::DataUser holds the saved values afterwards.
    DataStore::LoadData();
    return DataStore::DataUser && DataStore::DataUser->TutorialIsCompleted(id);
}

// Each key is both the line's text and, behind "portrait/", its speaker's picture, so a test can
// work out the picture from the line: "e" goes with "portrait/e".
Mission Spoken(std::vector<std::string> opening, std::vector<std::string> closing = {}) {
    Mission m;
    for (const auto& key : opening) m.MainMissionDialogs.Add(Dialog{engine::String("portrait/" + key), engine::String(key)});
    for (const auto& key : closing) m.MainMissionEndDialogs.Add(Dialog{engine::String("portrait/" + key), engine::String(key)});
    return m;
}

class Tutorials : public Client {
protected:
    // A click that must reach its control, with no frame after it.
    static void Press(const std::string& path) { ASSERT_EQ(Click(path), engine::ui::ClickResult::Clicked) << path; }
    // Builds the tutorial and runs it to the start of its first line (the opening's second).
    ShowTutorialByIndex& Open(const TutorialContent& c) {
        ShowTutorialByIndex& t = DialoguePanels::Tutorial(c);
        w.Frame(kStep);
        // With the frame before it this makes exactly one second, so the times of the next Watch
        // count from the start of the line. Only the passing of time matters here; the changes are
        // dropped.
        Watch(w, "Help/Panel/Text", 1.f - kStep);
        return t;
    }
};

// The whole timeline: "a" at 0.125, "b" at 0.25, the comma at 0.375, "c" at 1.0, "d" at 1.125 and
// the controls at 1.25. The gap after the comma is the usual 0.125 and half a second more.
TEST_F(Tutorials, TheCharacterAfterACommaComesFiveEighthsOfASecondAfterItAndTheControlsAfterTheLast) {
    ShowTutorialByIndex& t = Open(Lines({"ab,cd"}));
    EXPECT_EQ(t.CanvasGroupPanel->Alpha(), 1.f);
    float controls = -1.f;
    auto changes = Watch(w, "Help/Panel/Text", 2.f, [&](float at) {
        // Keeps only the first frame that shows the button. If it never shows, the value stays at
        // -1 and the last check fails.
        if (controls < 0.f && Shown("Help/Panel/NextButton")) controls = at;
    });
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_NEAR(changes.front().at, 0.125f, 2.5f * kStep) << "the first character a delay after the line starts";
    EXPECT_EQ(changes.back().text, "ab,cd");
    ExpectGaps(Gaps(changes), {0.125f, 0.125f, 0.625f, 0.125f}, "tutorial");
    EXPECT_NEAR(controls - changes.back().at, 0.125f, 2.5f * kStep);
}

TEST_F(Tutorials, OneTapSpeedsTheLineUpAndASecondWritesItWholeAndStopsTheTyping) {
    // No punctuation, so no pause disturbs the gaps, and 36 characters at 0.125 take 4.5 seconds,
    // so the line is still being typed at both taps.
    const std::string line = "abcdefghijklmnopqrstuvwxyz0123456789";
    Open(Lines({line}));
    // Taps are refused until the panel opens to them, a second into the line.
    Watch(w, "Help/Panel/Text", 0.5f);
    EXPECT_EQ(Click("Help/Panel/TapArea"), engine::ui::ClickResult::NotInteractable);
    // The refused tap must leave no trace. These 0.6 seconds run from 0.5 to 1.1 into the line,
    // past the moment the panel opens to taps.
    ExpectEvery(Gaps(Watch(w, "Help/Panel/Text", 0.6f)), 0.125f, "still slow: the panel was locked");
    Press("Help/Panel/TapArea");
    auto fast = Watch(w, "Help/Panel/Text", 0.1f);
    // A tenth of a second has room for about ten characters at the fast delay; at the slow one
    // there would be one at most.
    ASSERT_GE(fast.size(), 5u);
    ExpectEvery(Gaps(fast), 0.01f, "fast");
    Press("Help/Panel/TapArea");
    // Press runs no frame, so the tap itself must have written the rest of the line.
    EXPECT_EQ(frontendtest::TextAt("Help/Panel/Text"), line);
    EXPECT_TRUE(Watch(w, "Help/Panel/Text", 1.f).empty()) << "nothing typed after the whole line";
    EXPECT_TRUE(Shown("Help/Panel/NextButton"));
}

// Three lines for three rules: the first holds a comma to be typed fast, the second ends with a
// full stop, and the third shows what that full stop leaves behind.
TEST_F(Tutorials, AFastCommasPauseIsTheFastDelayAndAFullStopsPauseCarriesIntoTheNextLine) {
    ShowTutorialByIndex& t = Open(Lines({"abcdefghijkl,m", "xy.", "z"}));
    // Eight of the fourteen characters are out by now, the last at 1.0, so the comma and the "m"
    // after it are still to come when the tap speeds the line up.
    Watch(w, "Help/Panel/Text", 1.05f);
    Press("Help/Panel/TapArea");
    auto fast = Gaps(Watch(w, "Help/Panel/Text", 0.3f));
    ASSERT_GE(fast.size(), 2u);
    EXPECT_NEAR(fast.back(), 0.02f, 2.5f * kStep) << "the character after the comma: the fast delay twice";
    // The last gap is the comma's; without it the rest must all be the plain fast delay.
    fast.pop_back();
    ExpectEvery(fast, 0.01f, "fast");
    Press("Help/Panel/NextButton");
    EXPECT_FALSE(t.Fast()) << "each line starts at normal speed";
    auto second = Watch(w, "Help/Panel/Text", 0.5f);
    // "x", "xy" and "xy.", the last at about 0.375. The full stop's pause falls after them and so
    // does not show in these gaps.
    ASSERT_EQ(second.size(), 3u);
    ExpectEvery(Gaps(second), 0.125f, "normal");
    // Gives the controls time to appear after the last character, as the next click needs the
    // button.
    Watch(w, "Help/Panel/Text", 0.2f);
    Press("Help/Panel/NextButton");
    auto third = Watch(w, "Help/Panel/Text", 1.f);
    ASSERT_EQ(third.size(), 1u);
    // The usual 0.125 and half a second of pause. The time already spent waiting before the button
    // was pressed does not use the pause up.
    EXPECT_NEAR(third.front().at, 0.625f, 2.5f * kStep) << "the line begins with the full stop's pause";
}

TEST_F(Tutorials, ThreeLinesWithTheirPicturesAndTheTutorialIsRecordedOnlyAfterTheLast) {
    ShowTutorialByIndex& t = Open(Lines({"a.", "b", "c"}));
    auto& portrait = *frontendtest::At("Help/Panel/Portrait")->GetComponent<engine::ui::Image>();
    // The second entry of the content is empty, so the first picture is expected twice.
    const std::vector<std::string> pictures = {"portrait/guide-aldous", "portrait/guide-aldous", "portrait/morwen"};
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        // Long enough for the slowest line here, "b", which first sits out the pause left by "a."
        // and comes at 0.625.
        Watch(w, "Help/Panel/Text", 1.5f);
        EXPECT_EQ(portrait.SpriteName, pictures[static_cast<std::size_t>(line)]) << "an empty entry keeps the picture";
        // Checked with the line fully typed and its button not yet pressed: on the third line too,
        // reading to the end is not enough, and the press on the button is what records it.
        EXPECT_FALSE(Recorded(77));
        Tap("Help/Panel/NextButton");
    }
    EXPECT_TRUE(Recorded(77));
    EXPECT_TRUE(w.Logged("Activate end Event"));
    EXPECT_FALSE(t.gameObject().ActiveSelf());
    // Once recorded it never opens again.
    engine::Destroy(&t.gameObject());
    w.Frame();
    Open(Lines({"a."}));
    // Open has run the full opening second, after which an unseen tutorial's panel is up, so this
    // is not just too early a look.
    EXPECT_FALSE(Shown("Help/Panel"));
}

TEST_F(Tutorials, ATutorialLeftBeforeItsLastLineOpensAgain) {
    ShowTutorialByIndex& t = Open(Lines({"a", "b"}));
    Watch(w, "Help/Panel/Text", 1.f);
    // Leads to the last line, "b", which is then left unconfirmed when the object is destroyed.
    Tap("Help/Panel/NextButton");
    engine::Destroy(&t.gameObject());
    w.Frame();
    EXPECT_FALSE(Recorded(77));
    Open(Lines({"a", "b"}));
    EXPECT_TRUE(Shown("Help/Panel"));
}

TEST_F(Tutorials, AMissionGateKeepsTheTutorialHiddenUntilThatMissionIsComplete) {
    struct Case {
        const char* name;
        int required;
        std::vector<std::uint16_t> complete;
        bool opens;
    };
    // In the second case the missions on either side of 12 are complete, so a gate that went by
    // the highest number or by how many are done would open wrongly.
    const Case cases[] = {
        {"no gate", -1, {}, true},
        {"mission 12 not complete", 12, {0, 11, 13}, false},
        {"mission 12 complete", 12, {12}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataStore::DataUser->MissionsCompleted = engine::List<std::uint16_t>(c.complete);
        // The same id serves all three cases: no line is ever confirmed, so nothing is recorded
        // that would keep a later case closed.
        ShowTutorialByIndex& t = Open(Lines({"hello"}, 77, c.required));
        EXPECT_EQ(Shown("Help/Panel"), c.opens);
        engine::Destroy(&t.gameObject());
        w.Frame();
    }
}

TEST_F(Tutorials, AnExternalStartOpensTheTutorialOnlyWhileItsObjectIsOn) {
    TutorialContent c = Lines({"notice"});
    c.External = true;
    ShowTutorialByIndex& t = DialoguePanels::Tutorial(c);
    // Well past the one second an opening takes, so a hidden panel means it has not started.
    w.Advance(2.5f);
    EXPECT_FALSE(Shown("Help/Panel")) << "it waits to be started";
    t.gameObject().SetActive(false);
    // A start while the object is off is dropped, not kept for later: switching the object on
    // again and waiting must show nothing.
    t.ActivateTutorialByExternalSource();
    t.gameObject().SetActive(true);
    w.Advance(2.5f);
    EXPECT_FALSE(Shown("Help/Panel"));
    t.ActivateTutorialByExternalSource();
    t.ActivateTutorialByExternalSource();  // both repairs at one start: one opening
    // One second of opening and six characters at 0.125 come to 1.75 seconds, so the whole word is
    // out.
    w.Advance(2.5f);
    EXPECT_EQ(frontendtest::TextAt("Help/Panel/Text"), "notice");
}

TEST_F(Tutorials, TheGemRepairsOfTheMainMenuTellThePlayerThroughTheirNotice) {
    engine::SceneManager::Register("MainMenu", [](engine::Scene& scene) { DialoguePanels::AddToMainMenu(scene); });
    struct Case {
        const char* name;
        bool oldAccount;
        bool notice;
    };
    // The flag is cleared for the old record and set for the sound one. It must be set after both
    // loads, which keeps the repair and its notice to a single time.
    for (const Case& c : {Case{"a record from before the socket rules", true, true}, Case{"a sound record", false, false}}) {
        SCOPED_TRACE(c.name);
        DataStore::ItemData->RemoveGems = !c.oldAccount;
        // Marks the menu's own tutorial as seen, so that only the notice can open.
        DataStore::DataUser->TutorialsIndex = engine::List<int>{DialoguePanels::kMainMenuTutorial};
        engine::SceneManager::LoadScene("MainMenu");
        w.Advance(0.3f + 1.f + 0.5f);
        EXPECT_EQ(Shown("GemNotice/Panel"), c.notice);
        EXPECT_TRUE(DataStore::ItemData->RemoveGems);
        if (c.notice) {
            EXPECT_NE(frontendtest::TextAt("GemNotice/Panel/Text"), "");
        }
        EXPECT_FALSE(Shown("MenuTutorial/Panel")) << "already seen";
    }
}

TEST_F(Tutorials, TheFirstMatchsTutorialOpensAfterTheMatchSetUpAndNeverOverAMissionDialogue) {
    DialoguePanels::AddBesideLobby();
    // Far longer than an opening takes, so what holds the tutorial back is that no match display
    // exists.
    w.Advance(6.f);
    EXPECT_FALSE(Shown("MatchTutorial/Panel")) << "no match yet";
    auto* guide = dynamic_cast<MainMissionsGuide*>(MissionGuide::Instance());
    ASSERT_NE(guide, nullptr) << "the mission dialogues' box serves the referee";
    Mission m = Spoken({"Welcome to the fight."});
    guide->SetMission(m);
    // Creating the match's display is what tells the waiting tutorial that there is a match.
    InGameMenuUi& display = w.Create("MatchDisplay").AddComponent<InGameMenuUi>();
    w.Advance(3.f);
    guide->StartDialog();  // the host's set-up ends with the mission's opening
    // The line's 21 characters are out after about 2.5 seconds, yet the tutorial must go on
    // waiting: the box stays open until its end button is pressed.
    w.Advance(5.f);
    EXPECT_FALSE(Shown("MatchTutorial/Panel")) << "not over the dialogue";
    Tap("MissionGuide/Panel/TapArea");
    w.Advance(1.f);
    Tap("MissionGuide/Panel/EndButton");
    // Once the box has closed, this leaves time for the one-second opening and for the first
    // characters, which the text check below needs.
    w.Advance(0.5f + 1.f + 0.5f);
    EXPECT_TRUE(Shown("MatchTutorial/Panel"));
    EXPECT_NE(frontendtest::TextAt("MatchTutorial/Panel/Text"), "");
    engine::Destroy(&display.gameObject());
    w.Frame();
}

TEST_F(Tutorials, TwoLettersAreRecordedAndSavedAndTheCardShowsTheSecondWithItsLineBreaks) {
    // Missions 0 and 2 are done and 5 is not, so of the three letters below, each an id with the
    // mission it waits for, only 509 is held back.
    DataStore::DataUser->MissionsCompleted = engine::List<std::uint16_t>{0, 2};
    LetterController& letters = DialoguePanels::Letters({{501, 0}, {509, 5}, {502, 2}});
    w.Frames(2);
    EXPECT_TRUE(Shown("LetterCard/Panel"));
    EXPECT_TRUE(Recorded(501));
    EXPECT_TRUE(Recorded(502));
    EXPECT_FALSE(Recorded(509));
    std::string expected = Internationalization::Word("502");
    // If the text had no such break, the comparison below would say nothing about how breaks are
    // turned into new lines.
    ASSERT_NE(expected.find("\\n"), std::string::npos) << "the table writes its breaks as backslash n";
    // Every replacement makes the text one character shorter and leaves one pair fewer, so the
    // search from the start comes to an end.
    for (auto at = expected.find("\\n"); at != std::string::npos; at = expected.find("\\n")) expected.replace(at, 2, "\n");
    EXPECT_EQ(frontendtest::TextAt("LetterCard/Panel/LetterText"), expected);
    Tap("LetterCard/Panel/CloseButton");
    EXPECT_FALSE(Shown("LetterCard/Panel"));
    // Next time the menu opens, neither comes back.
    engine::Destroy(&letters.gameObject());
    // The card is an object of its own beside the controller, so both have to go before the menu
    // is built again.
    engine::Destroy(frontendtest::At("LetterCard"));
    w.Frame();
    DialoguePanels::Letters({{501, 0}, {502, 2}});
    w.Frames(2);
    EXPECT_FALSE(Shown("LetterCard/Panel"));
    // Still two entries: opening the menu again neither adds a letter a second time nor loses one.
    EXPECT_EQ(DataStore::DataUser->TutorialsIndex.Count(), 2);
}

TEST_F(Tutorials, EveryWordOfTheGreetingsAndTheStoryDialoguesIsWrittenInEnglishAndSpanish) {
    // Labels that belong to no tutorial, letter or mission and so have to be named here.
    std::vector<std::string> keys = {"LetterTitle", "DialogEnd"};
    for (const auto& c : {DialoguePanels::MainMenuTutorial(), DialoguePanels::LobbyTutorial(),
                          DialoguePanels::FirstMatchTutorial(), DialoguePanels::GemNotice()})
        keys.insert(keys.end(), c.Lines.begin(), c.Lines.end());
    for (const Letter& letter : DialoguePanels::StoryLetters()) keys.push_back(std::to_string(letter.Id));
    for (const DungeonFloor& floor : GameData::Current().LevelsDb().DungeonFloors)
        for (const Mission& m : floor.Missions)
            for (const auto* lines : {&m.MainMissionDialogs, &m.MainMissionEndDialogs})
                for (const Dialog& d : *lines) keys.push_back(d.DialogText.str());
    for (int language : {0, 1}) {
        DataStore::DataUser->LanguageIndex = language;
        // A word the table lacks comes back as its own key, so a result that differs from the key
        // proves an entry exists.
        for (const std::string& key : keys) EXPECT_NE(Internationalization::Word(key), key) << key << " in " << language;
    }
    // The loop above ended with language 1, so this is the Spanish text. The English one must
    // differ, or the index would not be choosing a language at all.
    const std::string spanish = Internationalization::Word("MenuTutorial1");
    DataStore::DataUser->LanguageIndex = 0;
    EXPECT_NE(Internationalization::Word("MenuTutorial1"), spanish);
}

TEST_F(Tutorials, AHelpShownOncePerDeviceStaysSeenAcrossPlayerRecords) {
    engine::Preferences::ResetForTesting();
    // Builds a help that starts hidden, lets its component decide within one frame, and tells
    // whether it was switched on.
    auto help = [&](const std::string& key) {
        engine::GameObject& shown = w.Create("Shown");
        shown.SetActive(false);
        auto& once = w.Create("Once").AddComponent<ShowTutorialByPlayerPref>();
        once.PlayerPrefKey = key;
        once.TutorialToShow = engine::Ptr<engine::GameObject>(&shown);
        w.Frame();
        return shown.ActiveSelf();
    };
    EXPECT_EQ(ShowTutorialByPlayerPref{}.PlayerPrefKey, "Tutorial X");
    EXPECT_TRUE(help("Tutorial X"));
    EXPECT_TRUE(help("Tutorial Lobby")) << "each object its own key";
    // Another player's records on the same device, after a restart.
    DataStore::DataUser = std::make_shared<DataUser>();
    // Here the reset plays the restart: the keys must come through it, which they do only if
    // showing the help stored them.
    engine::Preferences::ResetForTesting();
    EXPECT_FALSE(help("Tutorial X"));
    EXPECT_FALSE(help("Tutorial Lobby"));
    engine::Preferences::ResetForTesting();
}

// --- the mission dialogues' box ---

class Dialogues : public Client {
protected:
    // Members are built after the Client base and before SetUp, so the box already exists when
    // SetUp runs its first frame.
    MainMissionsGuide& guide = DialoguePanels::MissionGuideScreen();
    int ends = 0;
    void SetUp() override {
        w.Frame();
        // The counter takes the referee's place: each call means the referee was told once that
        // the dialogue ended.
        guide.SetEndEvent([this] { ++ends; });
    }
    // The box is hidden through its canvas group, so the object being on proves nothing; it must
    // be fully opaque and also take the taps.
    bool Visible() const { return guide.CanvasGroup->Alpha() == 1.f && guide.CanvasGroup->BlocksRaycasts; }
};

TEST_F(Dialogues, ThreeLinesGiveNextNextAndEndWithEachSpeakersPortrait) {
    Mission m = Spoken({"ab,cd", "e", "f"});
    guide.SetupMainMission(m);
    EXPECT_TRUE(guide.HasLines(false));
    // The argument picks the closing lines, and Spoken was given none.
    EXPECT_FALSE(guide.HasLines(true));
    guide.StartDialog();
    EXPECT_TRUE(Visible());
    auto changes = Watch(w, "MissionGuide/Panel/Text", 1.3f);
    // "a" is written by StartDialog itself and so belongs to the baseline. The other four come at
    // 0.125, 0.25, 0.875 and 1.0, the long gap being the comma's.
    ASSERT_EQ(changes.size(), 4u);  // the first character at once
    ExpectGaps(Gaps(changes), {0.125f, 0.625f, 0.125f}, "dialogue");
    auto& portrait = *frontendtest::At("MissionGuide/Panel/Portrait")->GetComponent<engine::ui::Image>();
    for (const char* line : {"e", "f"}) {
        EXPECT_TRUE(Shown("MissionGuide/Panel/NextButton"));
        EXPECT_FALSE(Shown("MissionGuide/Panel/EndButton"));
        Tap("MissionGuide/Panel/NextButton");
        EXPECT_EQ(portrait.SpriteName, std::string("portrait/") + line);
        EXPECT_FALSE(Shown("MissionGuide/Panel/NextButton")) << "hidden while the line types";
        w.Advance(0.7f);
        EXPECT_EQ(frontendtest::TextAt("MissionGuide/Panel/Text"), line);
    }
    EXPECT_FALSE(Shown("MissionGuide/Panel/NextButton"));
    EXPECT_TRUE(Shown("MissionGuide/Panel/EndButton"));
    // Next after the last line does nothing.
    guide.ShowDialogText->Next();
    w.Advance(0.5f);
    EXPECT_EQ(frontendtest::TextAt("MissionGuide/Panel/Text"), "f");
    // Reaching the last line does not end the dialogue; only the end button tells the referee.
    EXPECT_EQ(ends, 0);
    Tap("MissionGuide/Panel/EndButton");
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Visible());
}

TEST_F(Dialogues, ATapSpeedsTheRestOfTheLineAndTheNextLineStartsAtNormalSpeed) {
    Mission m = Spoken({"abcdef,ghijklmnop", "qrstuv"});
    guide.SetupMainMission(m);
    guide.StartDialog();
    Watch(w, "MissionGuide/Panel/Text", 0.3f);
    Tap("MissionGuide/Panel/TapArea");
    auto fast = Watch(w, "MissionGuide/Panel/Text", 0.2f);
    // Three characters are out at the tap, then come "d", "e", "f", the comma and "g", so eight
    // changes are sure to include the comma's pause.
    ASSERT_GE(fast.size(), 8u);
    // Every character 0.01 s, and the comma's pause 0.01 s more.
    for (std::size_t i = 1; i < fast.size(); ++i)
        EXPECT_NEAR(fast[i].at - fast[i - 1].at, fast[i - 1].text.back() == ',' ? 0.02f : 0.01f, 2.5f * kStep)
            << fast[i].text;
    w.Advance(0.2f);
    Tap("MissionGuide/Panel/NextButton");
    ExpectEvery(Gaps(Watch(w, "MissionGuide/Panel/Text", 0.6f)), 0.125f, "the next line at normal speed");
}

// The key counts as held, not as newly pressed, so the log gets a line for each of the five
// frames. The guide closes and tells the referee at the first and ignores the other four.
TEST_F(Dialogues, HoldingTheBackKeyFiresTheEndEventEveryFrameAndTheGuideActsOnce) {
    Mission m = Spoken({"one line"});
    guide.SetupMainMission(m);
    guide.StartDialog();
    w.Frame();
    engine::Input::SetKey(engine::Key::Escape, true);
    w.Frames(5);
    engine::Input::SetKey(engine::Key::Escape, false);
    w.Frame();
    EXPECT_EQ(w.Log().Count("Activate end Event"), 5);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Visible());
    // Held with no dialogue open, nothing reaches the referee.
    engine::Input::SetKey(engine::Key::Escape, true);
    w.Frames(3);
    engine::Input::SetKey(engine::Key::Escape, false);
    EXPECT_EQ(ends, 1);
}

TEST_F(Dialogues, ADialogueWithoutLinesSaysSoAndIsNotShown) {
    Mission m = Spoken({});
    guide.SetupMainMission(m);
    EXPECT_FALSE(guide.HasLines(false));
    EXPECT_FALSE(guide.HasLines(true));
    guide.StartDialog();
    guide.StartEndDialog();
    w.Frame();
    EXPECT_FALSE(Visible());
    // A forced end with nothing open must not reach the referee either.
    guide.ForceEndDialog();
    EXPECT_EQ(ends, 0);
}

}  // namespace
