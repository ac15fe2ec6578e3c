// Words by key in the player's language, translated labels and the game's own table.

#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "game/data/records/CheckMissingData.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "tests/game/data/records/RecordsFixture.h"

namespace {

// Checks how a key becomes a word, first through the Internationalization service and then through
// labels in a small test world. The chosen language lives in the LanguageIndex of
// DataStore::DataUser, so the fixture installs that record before it spawns the service with this
// small table. Lookups are checked by their result and their log entry, labels by their text after
// a frame or a change of language. The last tests turn to the tables themselves: the game's own
// one, one with gaps, and malformed files.
std::shared_ptr<const InternationalizationDb> Table() {
    auto t = std::make_shared<InternationalizationDb>();
    t->Words = {LanKey("Hello", {"Hello", "Hola"}), LanKey("OnlyEnglish", {"Only"}), LanKey("Hello", {"x", "y"}),
                LanKey("Empty", {" ", " "})};
    return t;
}

// Receives the translated text and keeps it for the test to read. The starting text differs from
// the words used, so a label that was not translated can be told apart.
class Label : public engine::Component, public TranslatableText {
public:
    std::string text = "authored";
    void SetTranslatedText(std::string_view t) override { text = t; }
};

class TranslationsTest : public RecordsTest {
protected:
    TranslationsTest() {
        DataStore::DataUser = std::make_shared<DataUser>();
        // The world owns the service; this pointer must not be followed once its object is
        // destroyed.
        service = &world.Spawn<Internationalization>(Table());
    }
    engine::test::World world;
    Internationalization* service = nullptr;
};

// Asks for each key through the service and through the static Word, which must agree. A missing
// word gives back its key and logs the language used, so index 7 is logged as 0 after falling
// back.
TEST_F(TranslationsTest, WordsInThePlayersLanguageAndTheKeyForAMissingWord) {
    struct Case {
        int language;
        const char* key;
        std::string word;
        std::string logged;  // empty: nothing
    };
    const Case cases[] = {
        {0, "Hello", "Hello", ""},
        {1, "Hello", "Hola", ""},  // the first entry of a key wins
        {1, "OnlyEnglish", "OnlyEnglish", "Problem on langIndex: 1 key id: OnlyEnglish"},
        {0, "Missing", "Missing", "Problem on langIndex: 0 key id: Missing"},
        {0, "hello", "hello", "Problem on langIndex: 0 key id: hello"},
        // Outside the table's languages: the first language, and the record keeps its value.
        {2, "Hello", "Hello", ""},
        {-1, "Hello", "Hello", ""},
        {7, "Missing", "Missing", "Problem on langIndex: 0 key id: Missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(" ") + std::to_string(c.language));
        log.Clear();
        // Set straight on the record and not through SetLangIndex, so nothing is saved; the check
        // after the loop confirms that lookups write no file.
        DataStore::DataUser->LanguageIndex = c.language;
        EXPECT_EQ(service->GetWord(c.key), c.word);
        EXPECT_EQ(Internationalization::Word(c.key), c.word);
        if (c.logged.empty()) EXPECT_TRUE(log.Entries().empty());
        else EXPECT_TRUE(log.Has(engine::LogLevel::Info, c.logged));
        EXPECT_EQ(DataStore::DataUser->LanguageIndex, c.language);
    }
    EXPECT_FALSE(DataStore::ExistSaved());
    DataStore::DataUser->LanguageIndex = 5;
    EXPECT_EQ(service->GetLanguageIndex(), 0);
}

TEST_F(TranslationsTest, ChoosingALanguageStoresAndSavesIt) {
    service->SetLangIndex(1);
    EXPECT_EQ(DataStore::DataUser->LanguageIndex, 1);
    DataStore::Clear();
    DataStore::LoadData();
    ASSERT_TRUE(DataStore::DataUser);
    EXPECT_EQ(DataStore::DataUser->LanguageIndex, 1);
    EXPECT_EQ(service->GetWord("Hello"), "Hola");
}

// Changing the language reaches the active label at once. The inactive one keeps its old word and
// catches up when it is activated, with no frame needed in between.
TEST_F(TranslationsTest, LabelsTranslateWhenShownAndAVisibleOneWhenTheSceneIsUpdated) {
    engine::GameObject& shown = world.Create("Shown");
    Label& shownLabel = shown.AddComponent<Label>();
    auto& shownText = shown.AddComponent<SetTranslationAtStart>();
    shownText.KeyWord = "Hello";
    engine::GameObject& hidden = world.Create("Hidden");
    Label& hiddenLabel = hidden.AddComponent<Label>();
    auto& hiddenText = hidden.AddComponent<SetTranslationAtStart>();
    hiddenText.KeyWord = "Hello";
    world.Frame();
    EXPECT_EQ(shownLabel.text, "Hello");
    EXPECT_EQ(hiddenLabel.text, "Hello");

    hidden.SetActive(false);
    service->SetLangIndexAndUpdateScene(1);
    EXPECT_EQ(shownLabel.text, "Hola");
    EXPECT_EQ(hiddenLabel.text, "Hello");
    hidden.SetActive(true);
    EXPECT_EQ(hiddenLabel.text, "Hola");
    EXPECT_TRUE(DataStore::ExistSaved());
}

TEST_F(TranslationsTest, OneLiveServiceAndLabelsKeepTheirTextWithoutOne) {
    // An engine::Ptr turns false once its object is destroyed, which is how the test sees that the
    // second service's object was removed.
    engine::Ptr<engine::GameObject> second = &world.Create("Second");
    second->AddComponent<Internationalization>(Table());
    world.Frame();
    EXPECT_EQ(Internationalization::Instance(), service);
    EXPECT_FALSE(second);

    // From here on only the static functions are used, because service points to a destroyed
    // component.
    engine::Destroy(&service->gameObject());
    world.Frame();
    EXPECT_EQ(Internationalization::Instance(), nullptr);
    EXPECT_EQ(Internationalization::Word("Hello"), "Hello");
    engine::GameObject& g = world.Create("Text");
    Label& label = g.AddComponent<Label>();
    g.AddComponent<SetTranslationAtStart>().KeyWord = "Hello";
    world.Frame();
    // Without a service the label is left alone; it does not even receive its key, which would
    // read "Hello".
    EXPECT_EQ(label.text, "authored");
}

TEST_F(TranslationsTest, TheGamesTableHasEveryWordInEveryLanguage) {
    InternationalizationDb table;
    std::string error;
    ASSERT_TRUE(InternationalizationDb::Load(InternationalizationDb::DefaultPath(), table, error)) << error;
    EXPECT_GE(table.LanguageCount(), 2);
    auto& check = world.Spawn<CheckMissingData>();
    check.InternationalizationDb = std::make_shared<InternationalizationDb>(table);
    // Taken from the table itself, so keys are measured against the number of languages it holds.
    check.CurrentLanguageNumbers = table.LanguageCount();
    log.Clear();
    check.CheckMissingWords();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{});
    // GetWord gives back the key when a word is missing, so a result other than the key proves
    // that the second language has one.
    for (const char* key : {"ReminderNotification2Title", "ReminderNotification2Body", "Empty"})
        EXPECT_NE(table.GetWord(1, key), key);
    EXPECT_EQ(table.GetWord(1, "Empty"), " ");
}

// With two languages expected, A fails because its second word is only spaces and C because it has
// one word. B is complete, and the key "Empty" is exempt although its words are blank.
TEST_F(TranslationsTest, TheDeveloperCheckListsKeysWithMissingWords) {
    auto t = std::make_shared<InternationalizationDb>();
    t->Words = {LanKey("A", {"a", "  "}), LanKey("B", {"b", "b"}), LanKey("Empty", {" ", " "}), LanKey("C", {"c"})};
    auto& check = world.Spawn<CheckMissingData>();
    check.InternationalizationDb = t;
    check.CurrentLanguageNumbers = 2;
    log.Clear();
    check.CheckMissingWords();
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Key A -> missing translations", "Key C -> missing translations"}));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Key A -> missing translations"));
}

// Needs neither a world nor the store. Loading must return false with an error that holds both the
// file's path and the place of the fault, with entries counted from 0.
TEST(TranslationTable, AMalformedTableIsRefusedWithItsFileAndEntry) {
    engine::test::TempDir dir;
    struct Case {
        const char* content;
        const char* expected;
    };
    // The last case breaks off before any entry, so the error is only expected to name the file.
    const Case cases[] = {
        {R"({"Words":[{"KeyId":"A","Word":["a"]},{"KeyId":"B"}]})", "Words[1].Word: missing field"},
        {R"({"Words":[{"KeyId":null,"Word":["a"]}]})", "Words[0]: a key needs its id and its words"},
        {R"({"Words":[{"KeyId":"A","Word":[1]}]})", "Words[0].Word[0]"},
        {"{", "InternationalizationDb.json"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("InternationalizationDb.json");
        ASSERT_TRUE(engine::Files::Save(path, c.content));
        InternationalizationDb table;
        std::string error;
        EXPECT_FALSE(InternationalizationDb::Load(path, table, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

}  // namespace
