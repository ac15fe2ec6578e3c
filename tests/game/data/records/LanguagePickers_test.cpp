// The language pickers: a choice is stored and saved, the screen re-translated, the flag and
// marks follow, and the notice comes up for languages whose texts are not finished.

#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/LanguagePickers.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "tests/game/data/records/RecordsFixture.h"

namespace {

// The position of a word is its language index: 0 English, 1 Spanish, 2 French. The flag lists in
// the tests follow the same order.
std::shared_ptr<const InternationalizationDb> Table() {
    auto t = std::make_shared<InternationalizationDb>();
    t->Words = {LanKey("Hello", {"Hello", "Hola", "Bonjour"}), LanKey("Play", {"Play", "Jugar", "Jouer"})};
    return t;
}

class Label : public engine::Component, public TranslatableText {
public:
    // This start value is not a word of the table, so a label that was never translated is
    // noticed.
    std::string text = "authored";
    void SetTranslatedText(std::string_view t) override { text = t; }
};

class LanguagePickersTest : public RecordsTest {
protected:
    LanguagePickersTest() {
        // The base class leaves the store empty. The pickers write the chosen language to this
        // record, so it has to be installed before they are used.
        DataStore::DataUser = std::make_shared<DataUser>();
        service = &world.Spawn<Internationalization>(Table());
        engine::GameObject& g = world.Create("Title");
        label = &g.AddComponent<Label>();
        g.AddComponent<SetTranslationAtStart>().KeyWord = "Hello";
        popUp = &world.Create("PopUp");
        notice = &world.Create("Notice");
        // The notice starts hidden, so when it is seen later the picker has brought it up.
        notice->SetActive(false);
        flag = &world.Create("Flag").AddComponent<engine::ui::Image>();
    }
    // The world holds the objects that the raw pointers below refer to; they are usable only as
    // long as it lives.
    engine::test::World world;
    Internationalization* service = nullptr;
    Label* label = nullptr;
    engine::GameObject* popUp = nullptr;
    engine::GameObject* notice = nullptr;
    engine::ui::Image* flag = nullptr;
};

TEST_F(LanguagePickersTest, ChoosingALanguageStoresItRetranslatesAndShowsItsFlagAndNotice) {
    auto& picker = world.Create("Picker").AddComponent<ChoseLanguage>();
    picker.LanguagePopUp = popUp;
    picker.LanguageSelected = flag;
    picker.LanguageSprites = {"flag/en", "flag/es", "flag/fr"};
    // These are the languages that bring up no notice. Language 2 is not among them, so choosing
    // it shows the panel.
    picker.CurrentFinishImpact = {0, 1};
    picker.ExtraInfoPanel = notice;
    // The first frame puts up the flag and the title for language 0 before a choice has been made.
    world.Frame();
    EXPECT_EQ(flag->SpriteName, "flag/en");
    EXPECT_EQ(label->text, "Hello");

    struct Case {
        int language;
        const char* flag;
        const char* text;
        bool notice;
    };
    // One picker goes through all three choices. Coming back to 0 after 2 shows that the notice is
    // also taken down again, not just brought up.
    for (const Case& c : {Case{1, "flag/es", "Hola", false}, Case{2, "flag/fr", "Bonjour", true}, Case{0, "flag/en", "Hello", false}}) {
        SCOPED_TRACE(c.language);
        picker.ShowLanguagePopUp();
        EXPECT_TRUE(popUp->ActiveSelf());
        picker.SetThisLanguage(c.language);
        EXPECT_EQ(DataStore::DataUser->LanguageIndex, c.language);
        EXPECT_EQ(flag->SpriteName, c.flag);
        EXPECT_EQ(label->text, c.text);
        EXPECT_FALSE(popUp->ActiveSelf());
        EXPECT_EQ(notice->ActiveSelf(), c.notice);
    }
    EXPECT_TRUE(DataStore::ExistSaved());
}

TEST_F(LanguagePickersTest, ALanguageWithoutAFlagIsStillChosenAndNothingBreaks) {
    auto& option = world.Create("Option").AddComponent<SetLanguageOnChangeOption>();
    option.LanguageScript = service;
    option.LanguageSprite = flag;
    // Two flags for three languages: index 2 is past the end of the list. The choice must still be
    // stored and the title translated, while the flag stays at the one from the first frame and a
    // log line names the language.
    option.ImageCountrySprites = {"flag/en", "flag/es"};
    world.Frame();  // opening the settings saves the unchanged language once
    EXPECT_TRUE(DataStore::ExistSaved());
    option.SetLanguage(2);
    EXPECT_EQ(DataStore::DataUser->LanguageIndex, 2);
    EXPECT_EQ(label->text, "Bonjour");
    EXPECT_EQ(flag->SpriteName, "flag/en");
    EXPECT_TRUE(log.Contains("no flag for language 2"));
}

TEST_F(LanguagePickersTest, MarksFollowTheLanguageAndADropDownLabelIsTranslatedOnceShown) {
    DataStore::DataUser->LanguageIndex = 1;
    engine::GameObject& list = world.Create("List");
    // The object stays inactive until its marks are filled in, because they are set on activation:
    // the checks follow SetActive(true) with no frame in between.
    list.SetActive(false);
    auto& marks = list.AddComponent<SelectLanguageFromPopUp>();
    std::vector<engine::GameObject*> rows = {&world.Create("en"), &world.Create("es"), &world.Create("fr")};
    for (auto* r : rows) marks.LanguageSelectedMark.emplace_back(r);
    list.SetActive(true);
    EXPECT_FALSE(rows[0]->ActiveSelf());
    EXPECT_TRUE(rows[1]->ActiveSelf());
    EXPECT_FALSE(rows[2]->ActiveSelf());

    engine::GameObject& option = world.Create("Option");
    // As with the list, the text and the Label reference have to be in place before the option is
    // shown.
    option.SetActive(false);
    auto& text = option.AddComponent<engine::ui::Text>();
    text.SetText("Play");
    option.AddComponent<SetLanguageDropDown>().Label = &text;
    option.SetActive(true);
    // The label's own text serves as the key: "Play" is looked up and replaced by its Spanish
    // word.
    world.Advance(0.1f);
    EXPECT_EQ(text.GetText(), "Jugar");
    // Shown again, the label already holds a word: the lookup misses and the word stays.
    option.SetActive(false);
    option.SetActive(true);
    world.Advance(0.1f);
    EXPECT_EQ(text.GetText(), "Jugar");
    // "Jugar" is a translation and not a key of the table, so the second showing logs the miss.
    EXPECT_TRUE(log.Contains("Problem on langIndex: 1 key id: Jugar"));
}

}  // namespace
