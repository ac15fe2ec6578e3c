// Every picture the tables and screens name is painted by the style pack, and a broken pack is
// refused with the place of its fault.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/ui/Sprites.h"
#include "engine/ui/Widgets.h"
#include "game/data/tables/AssetsRoot.h"
#include "game/frontend/StylePack.h"
#include "tests/engine/io/TempDir.h"

namespace {

// Walks the JSON to any depth and gathers the values that are picture names; object keys are not
// looked at. The whole string must match with something after the slash, so "icon/x" counts and
// "icon/" doesn't. The set merges names used more than once.
void PictureNames(const nlohmann::json& j, std::set<std::string>& out) {
    static const std::regex picture("^(icon|portrait)/.+");
    if (j.is_object() || j.is_array()) {
        for (const auto& v : j) PictureNames(v, out);
    } else if (j.is_string() && std::regex_match(j.get<std::string>(), picture)) {
        out.insert(j.get<std::string>());
    }
}

TEST(StylePack, EveryPictureOfTheTablesAndScreensIsPainted) {
    ASSERT_TRUE(StylePack::EnsureLoaded());
    std::set<std::string> names;
    for (const char* table : {"Heroes", "Enemies", "Weapons", "EnemyWeapons", "Accessories", "Gems", "Potions", "Levels",
                              "Achievements"}) {
        std::ifstream in(AssetsRoot() + "/tables/" + table + ".json");
        ASSERT_TRUE(in) << table;
        PictureNames(nlohmann::json::parse(in), names);
    }
    // Guards the loop below, which would pass without checking anything if no names were found.
    // The screens' pictures join only afterwards, so they can't help to reach the number.
    ASSERT_GT(names.size(), 600u) << "the tables' pictures were not found";
    for (const std::string& n : StylePack::ScreenPictures()) names.insert(n);
    for (const std::string& n : names) {
        const engine::ui::Sprite* s = engine::ui::Sprites::Find(n);
        // Being registered is not enough: the sprite must also have a paint function.
        EXPECT_TRUE(s && s->Paint) << n << " falls back to the plain panel";
    }
}

// Find must give null for these, including names that begin like real ones, so that a misspelt
// picture isn't passed off as painted.
TEST(StylePack, NamesAFamilyCannotPlaceStayUnknown) {
    ASSERT_TRUE(StylePack::EnsureLoaded());
    for (const char* n : {"icon/weapon/spoon/1", "icon/class/Jester", "league/9", "region/Atlantis", "nothing/at/all"})
        EXPECT_EQ(engine::ui::Sprites::Find(n), nullptr) << n;
}

TEST(StylePack, TheThemeAndTheTextRolesComeFromThePack) {
    ASSERT_TRUE(StylePack::EnsureLoaded());
    EXPECT_EQ(engine::ui::CurrentTheme().Accent, StylePack::Color("Accent"));
    EXPECT_GT(StylePack::Font("Title").Size, StylePack::Font("Body").Size);
    EXPECT_TRUE(StylePack::Font("Title").Bold);
    // An unknown role gets the size of Body instead of failing.
    EXPECT_EQ(StylePack::Font("NoSuchRole").Size, StylePack::Font("Body").Size);
}

TEST(StylePack, ABrokenPackIsRefusedWithThePlaceOfItsFault) {
    struct Case {
        const char* name;
        const char* edit;  // replaces the first occurrence of `of` in the real pack
        const char* of;
        const char* fault;
    };
    // Each row gives the new text before the text it replaces. The circle loses one of its three
    // numbers, for instance, and the message must say that three are expected. Doubling the first
    // brace spoils the JSON itself, so that fault comes from parsing.
    const Case cases[] = {
        {"unknown colour", "\"Color\": \"Sparkle\"", "\"Color\": \"tint\"", "no colour \"Sparkle\""},
        {"unknown glyph", "\"Fixed\": \"gemz\"", "\"Fixed\": \"gem\"", "no glyph \"gemz\""},
        {"short circle", "\"Circle\": [0.5, 0.5]", "\"Circle\": [0.0, 1.0, 10]", "expects 3 numbers"},
        {"not json", "{{", "{", "parse"},
    };
    std::ifstream in(StylePack::DefaultPath());
    std::string pack((std::istreambuf_iterator<char>(in)), {});
    engine::test::TempDir dir;
    for (const Case& c : cases) {
        // Each case starts from the untouched pack, so every refusal has one cause.
        std::string text = pack;
        auto at = text.find(c.of);
        // Stops if the pack no longer contains the text to replace; replace() would throw at npos.
        ASSERT_NE(at, std::string::npos) << c.name;
        text.replace(at, std::strlen(c.of), c.edit);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Load reads it.
        std::ofstream(dir.File("style.json")) << text;
        std::string error;
        EXPECT_FALSE(StylePack::Load(error, dir.File("style.json"))) << c.name;
        // Being refused is not enough: the message must name this fault, or another error could
        // pass for it.
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // A file that isn't there is refused through the return value, like a broken one.
    EXPECT_FALSE(StylePack::Load(error, dir.File("missing.json")));
    EXPECT_TRUE(StylePack::Load(error)) << error;  // the real pack stays installed for the others
}

}  // namespace
