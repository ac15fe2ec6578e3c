/*
 * Checks the mapping between C++ values and JSON in both directions: ToJson and ToText write,
 * FromJson and FromText read and describe a failure in a JsonError. The demo types take part
 * either through a Fields method that lists their members or through a JsonWrite and JsonRead
 * pair. Everything gathers the supported kinds in one struct and Sample fills it with awkward
 * values, which the round trip, null and error path tests share. The remaining tests pin the
 * written forms, bit-exact floats, the exact error texts, missing fields and loading from files.
 */
#include "engine/io/Json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstring>
#include <fstream>

#include "tests/engine/io/TempDir.h"

namespace demo {

// Without a stated type the values are stored as int, so a negative one is valid and has to keep
// its sign.
enum class Color { Red = 0, Blue = 7, Negative = -3 };
// 200 fits the unsigned byte but would turn into -56 if it were handled as a signed one.
enum class Small : std::uint8_t { A = 1, B = 200 };

// A type that brings its own form: an array of two numbers.
struct Vec2 {
    float X = 0, Y = 0;
    bool operator==(const Vec2&) const = default;
};
// Each number goes through ToJson to get the same short form as a plain float; assigned directly,
// 0.1f would be widened to a double and written as 0.10000000149011612.
void JsonWrite(nlohmann::json& out, const Vec2& v) {
    out = nlohmann::json::array({engine::json::ToJson(v.X), engine::json::ToJson(v.Y)});
}
// The size is checked before in[0] and in[1] are touched, since indexing past the end of a const
// array is undefined. Element is told the index so that it can appear in the error path, as in
// "[1]: expected a number, found string". The && stops at the first bad element.
bool JsonRead(const nlohmann::json& in, Vec2& v, engine::json::JsonReader& r) {
    if (!in.is_array() || in.size() != 2) return r.Fail("expected two numbers");
    return r.Element(in[0], 0, v.X) && r.Element(in[1], 1, v.Y);
}

struct Stats {
    short Life = 100;
    float Attack = 1.5f;
    // The names are the JSON keys. One list serves writing and reading, so the two directions
    // cannot drift apart.
    template <class V>
    void Fields(V& v) {
        v("Life", Life);
        v("Attack", Attack);
    }
    bool operator==(const Stats&) const = default;
};

struct Hero {
    int Index = 0;
    // The type is qualified because the member has the same name; inside the class a bare Stats
    // means the member from here on.
    demo::Stats Stats;
    engine::List<std::uint16_t> Skills;
    template <class V>
    void Fields(V& v) {
        v("Index", Index);
        v("Stats", Stats);
        v("Skills", Skills);
    }
    bool operator==(const Hero&) const = default;
};

// A new member must be added to Fields as well and given a value other than its default in Sample.
// Then the defaulted comparison makes the round trip test fail if the member is not written and
// read.
struct Everything {
    bool Flag = false;
    std::int8_t I8 = 0;
    std::uint8_t U8 = 0;
    std::int16_t I16 = 0;
    std::uint16_t U16 = 0;
    std::int32_t I32 = 0;
    std::uint32_t U32 = 0;
    std::int64_t I64 = 0;
    std::uint64_t U64 = 0;
    float F = 0;
    double D = 0;
    Color C = Color::Red;
    Small S = Small::A;
    std::string Text;
    engine::String Name, Empty, Absent;
    engine::List<int> Numbers, NoNumbers, AbsentNumbers;
    std::vector<Hero> Heroes;
    engine::List<Hero> Party;
    // std::vector<bool> has no real bool elements to refer to, only proxy objects, so it needs
    // handling that other vectors don't.
    std::vector<bool> Bits;
    std::array<int, 3> Triple{};
    engine::DateTime When;
    engine::TimeSpan Span;
    Vec2 Aim;

    template <class V>
    void Fields(V& v) {
        v("Flag", Flag);
        v("I8", I8);
        v("U8", U8);
        v("I16", I16);
        v("U16", U16);
        v("I32", I32);
        v("U32", U32);
        v("I64", I64);
        v("U64", U64);
        v("F", F);
        v("D", D);
        v("C", C);
        v("S", S);
        v("Text", Text);
        v("Name", Name);
        v("Empty", Empty);
        v("Absent", Absent);
        v("Numbers", Numbers);
        v("NoNumbers", NoNumbers);
        v("AbsentNumbers", AbsentNumbers);
        v("Heroes", Heroes);
        v("Party", Party);
        v("Bits", Bits);
        v("Triple", Triple);
        v("When", When);
        v("Span", Span);
        v("Aim", Aim);
    }
    bool operator==(const Everything&) const = default;
};

// Signed integers sit at their minimum and unsigned ones at their maximum, where a too narrow or
// wrongly signed conversion would show. Absent and AbsentNumbers are left alone on purpose of the
// null checks: they stay null, while Empty and NoNumbers are set but empty.
Everything Sample() {
    Everything e;
    e.Flag = true;
    e.I8 = -128;
    e.U8 = 255;
    e.I16 = -32768;
    e.U16 = 65535;
    e.I32 = std::numeric_limits<std::int32_t>::min();
    e.U32 = std::numeric_limits<std::uint32_t>::max();
    e.I64 = std::numeric_limits<std::int64_t>::min();
    e.U64 = std::numeric_limits<std::uint64_t>::max();
    e.F = 0.1f;
    e.D = 0.1;
    e.C = Color::Negative;
    e.S = Small::B;
    e.Text = "Zoë \"quoted\"\n";
    e.Name = "Ayla";
    e.Empty = "";
    e.Numbers = {3, 1, 3};
    e.NoNumbers = engine::List<int>::Empty();
    // The second hero has a negative zero and, through {}, a null skill list; the hero in Party
    // has an empty list instead. The tests tell these apart.
    e.Heroes = {Hero{1, {32720, 2.25f}, {4, 4}}, Hero{2, {-5, -0.0f}, {}}};
    e.Party = {Hero{9, {}, engine::List<std::uint16_t>::Empty()}};
    e.Bits = {true, false, true};
    e.Triple = {7, -8, 9};
    e.When = engine::DateTime(2024, 7, 3, 14, 5, 9, engine::DateTimeKind::Utc).AddMilliseconds(1.2345);
    e.Span = -engine::TimeSpan::FromMinutes(90.5);
    e.Aim = {1.f / 3.f, -2.f};
    return e;
}

}  // namespace demo

using engine::json::FromJson;
using engine::json::FromText;
using engine::json::JsonError;
using engine::json::ReadOptions;
using engine::json::ToJson;
using engine::json::ToText;

namespace {

// The error text of reading `text` into a T, or "" when it reads.
template <class T>
std::string ReadError(const std::string& text, const ReadOptions& options = {}) {
    // An empty result means success, so a table can hold accepted and rejected inputs side by
    // side.
    T value{};
    JsonError err;
    return FromText(text, value, err, options) ? "" : err.ToString();
}

}  // namespace

TEST(Json, EveryKindSurvivesARoundTrip) {
    const demo::Everything original = demo::Sample();
    demo::Everything back;
    JsonError err;
    // With missing fields as errors, a field the writer dropped is reported instead of quietly
    // keeping its default.
    ASSERT_TRUE(FromText(ToText(original), back, err, {.MissingFieldIsError = true})) << err.ToString();
    EXPECT_EQ(back, original);
    // Kind and ticks are compared on their own, so the check does not depend on what DateTime's ==
    // takes into account.
    EXPECT_EQ(back.When.Kind(), engine::DateTimeKind::Utc);
    EXPECT_EQ(back.When.Ticks(), original.When.Ticks());
    // -0.0f == 0.0f is true, so the comparison above would not notice a lost sign.
    EXPECT_TRUE(std::signbit(back.Heroes[1].Stats.Attack));
}

TEST(Json, AbsentTextsAndListsStayApartFromEmptyOnes) {
    const demo::Everything original = demo::Sample();
    nlohmann::json j = ToJson(original);
    EXPECT_EQ(j["Empty"], "");
    EXPECT_TRUE(j["Absent"].is_null());
    EXPECT_EQ(j["NoNumbers"], nlohmann::json::array());
    EXPECT_TRUE(j["AbsentNumbers"].is_null());
    EXPECT_TRUE(j["Heroes"][1]["Skills"].is_null());
    EXPECT_EQ(j["Party"][0]["Skills"], nlohmann::json::array());

    demo::Everything back;
    // Both targets start with content, so a reader that merely skipped null would leave it there
    // and fail.
    back.Absent = "will be replaced";
    back.AbsentNumbers = {1};
    JsonError err;
    ASSERT_TRUE(FromJson(j, back, err));
    EXPECT_TRUE(back.Empty.HasValue());
    EXPECT_TRUE(back.Absent.IsNull());
    EXPECT_TRUE(back.NoNumbers.HasValue());
    EXPECT_TRUE(back.AbsentNumbers.IsNull());
    EXPECT_TRUE(back.Heroes[1].Skills.IsNull());
    EXPECT_TRUE(back.Party[0].Skills.HasValue());
}

TEST(Json, DocumentedForms) {
    nlohmann::json j = ToJson(demo::Sample());
    EXPECT_EQ(j["C"], -3);
    EXPECT_EQ(j["S"], 200);
    EXPECT_EQ(j["When"]["Kind"], 1);
    EXPECT_EQ(j["When"]["Ticks"], demo::Sample().When.Ticks());
    // 90.5 minutes are 5430 seconds; at 10,000,000 ticks a second that makes 54,300,000,000,
    // negated.
    EXPECT_EQ(j["Span"], -54'300'000'000);
    EXPECT_EQ(j["Aim"].size(), 2u);
    // A float is written with just the digits it needs to read back as the same float, not with
    // those of its double value.
    EXPECT_EQ(ToText(0.1f), "0.1");
    EXPECT_EQ(ToText(3.4e38f), "3.4e+38");
}

TEST(Json, FloatsReadBackBitForBit) {
    // Bits are compared because == cannot tell -0.0 from 0.0. The check inside is an EXPECT, since
    // a fatal ASSERT can't be used in a function that returns a value.
    auto roundTrip = [](float f) {
        float back = 0;
        JsonError err;
        EXPECT_TRUE(FromText(ToText(f), back, err)) << err.ToString();
        return std::bit_cast<std::uint32_t>(back) == std::bit_cast<std::uint32_t>(f);
    };
    // Includes the smallest subnormal, the step just above 1, and 16777216 (2 to the 24th), from
    // where neighbouring floats are 2 apart. JSON numbers have no infinity, so those two need
    // another written form that the reader knows.
    for (float f : {0.1f, 1e-30f, 3.4e38f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, -0.0f, 0.0f, 1.f / 3.f, 0.15f,
                    16777216.f, std::nextafter(1.f, 2.f), INFINITY, -INFINITY}) {
        EXPECT_TRUE(roundTrip(f)) << f;
    }
    // Every exponent, with scattered mantissas.
    std::uint32_t state = 12345;
    for (int i = 0; i < 200'000; ++i) {
        // Unsigned overflow wraps, which this generator relies on. With a fixed start the sequence
        // is the same on each run, so a failure can be repeated.
        state = state * 1664525u + 1013904223u;
        auto f = std::bit_cast<float>(state);
        // NaN compares by kind rather than by bits, and is checked separately below.
        if (std::isnan(f)) continue;
        if (!roundTrip(f)) FAIL() << "bits " << std::hex << state;
    }
    float nan = 0;
    JsonError err;
    ASSERT_TRUE(FromText(ToText(std::numeric_limits<float>::quiet_NaN()), nan, err));
    EXPECT_TRUE(std::isnan(nan));

    for (double d : {0.1, 1e-300, DBL_MAX, DBL_TRUE_MIN, -0.0, 1.0 / 3.0}) {
        double back = 0;
        ASSERT_TRUE(FromText(ToText(d), back, err));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(d)) << d;
    }
}

TEST(Json, IntegersAreRangeChecked) {
    struct Case {
        std::string got, want;
    };
    // The inputs lie on a limit or beyond it. 9223372036854775808 fits only an unsigned 64-bit
    // value, yet must be reported as it stands, and -1 must not wrap to 18446744073709551615 when
    // read as unsigned. Enums are held to the range of their underlying type, so Small rejects 300
    // with 0..255.
    for (const Case& c : {
             Case{ReadError<std::int16_t>("70000"), "70000 is out of range -32768..32767"},
             Case{ReadError<std::int16_t>("-32769"), "-32769 is out of range -32768..32767"},
             Case{ReadError<std::int16_t>("-32768"), ""},
             Case{ReadError<std::uint16_t>("-1"), "-1 is out of range 0..65535"},
             Case{ReadError<std::uint16_t>("65536"), "65536 is out of range 0..65535"},
             Case{ReadError<std::uint8_t>("256"), "256 is out of range 0..255"},
             Case{ReadError<std::int8_t>("-129"), "-129 is out of range -128..127"},
             Case{ReadError<std::int32_t>("2147483648"), "2147483648 is out of range -2147483648..2147483647"},
             Case{ReadError<std::int32_t>("-2147483649"), "-2147483649 is out of range -2147483648..2147483647"},
             Case{ReadError<std::uint32_t>("4294967296"), "4294967296 is out of range 0..4294967295"},
             Case{ReadError<std::int64_t>("9223372036854775808"),
                  "9223372036854775808 is out of range -9223372036854775808..9223372036854775807"},
             Case{ReadError<std::int64_t>("-9223372036854775808"), ""},
             Case{ReadError<std::uint64_t>("18446744073709551615"), ""},
             Case{ReadError<std::uint64_t>("-1"), "-1 is out of range 0..18446744073709551615"},
             Case{ReadError<demo::Small>("300"), "300 is out of range 0..255"},
             Case{ReadError<demo::Color>("-3"), ""},
             Case{ReadError<float>("1e39"), "1e+39 is out of range for a float"},
             Case{ReadError<engine::TimeSpan>("-9223372036854775808"), ""},
         }) {
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Json, WrongTypesAreReported) {
    struct Case {
        std::string got, want;
    };
    // Kinds are not converted into each other: "5" is no integer and 1 is no bool, though a whole
    // number such as 7 does read as a float. Null is accepted by engine::String and engine::List
    // but not by the standard string and vector. DateTime insists on both of its fields even
    // though missing fields are otherwise allowed by default. Errors at the top level carry no
    // path.
    for (const Case& c : {
             Case{ReadError<int>("1.5"), "expected an integer, found a fractional number"},
             Case{ReadError<int>("\"5\""), "expected an integer, found string"},
             Case{ReadError<bool>("1"), "expected true or false, found a number"},
             Case{ReadError<float>("\"nope\""), "expected a number, found string"},
             Case{ReadError<float>("7"), ""},
             Case{ReadError<std::string>("null"), "expected a text, found null"},
             Case{ReadError<engine::String>("5"), "expected a text or null, found a number"},
             Case{ReadError<engine::List<int>>("{}"), "expected an array or null, found object"},
             Case{ReadError<std::vector<int>>("null"), "expected an array, found null"},
             Case{ReadError<std::array<int, 3>>("[1,2]"), "expected 3 elements, found 2"},
             Case{ReadError<std::vector<int>>("[1,true]"), "[1]: expected an integer, found boolean"},
             Case{ReadError<demo::Hero>("[]"), "expected an object, found array"},
             Case{ReadError<engine::DateTime>("5"), "expected an object with Ticks and Kind, found a number"},
             Case{ReadError<engine::DateTime>("{\"Ticks\":5}"), "Kind: missing field"},
             Case{ReadError<engine::DateTime>("{\"Ticks\":-1,\"Kind\":0}"),
                  "Ticks: -1 is out of range 0..3155378975999999999"},
             Case{ReadError<engine::DateTime>("{\"Ticks\":0,\"Kind\":3}"), "Kind: 3 is out of range 0..2"},
             Case{ReadError<demo::Vec2>("[1]"), "expected two numbers"},
             Case{ReadError<demo::Vec2>("[1,\"a\"]"), "[1]: expected a number, found string"},
             Case{ReadError<int>("{"), "not valid JSON: parse error at line 1, column 2: syntax error while parsing "
                                       "object key - unexpected end of input; expected string literal"},
         }) {
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Json, ErrorNamesTheEntryAndFieldAndLeavesTheTargetAsItWas) {
    nlohmann::json j = ToJson(demo::Sample());
    // Heroes comes after many other fields, so those have been read by the time this one fails;
    // the target must nevertheless show none of them.
    j["Heroes"][1]["Stats"]["Life"] = "x";
    demo::Everything target;
    target.Text = "before";
    JsonError err;
    EXPECT_FALSE(FromJson(j, target, err));
    EXPECT_EQ(err.Path, "Heroes[1].Stats.Life");
    EXPECT_EQ(err.ToString(), "Heroes[1].Stats.Life: expected an integer, found string");
    demo::Everything unchanged;
    unchanged.Text = "before";
    EXPECT_EQ(target, unchanged);
}

TEST(Json, MissingFieldsKeepDefaultsOrFailAsAsked) {
    // Life and Skills are missing, Unknown matches no field, and Attack is a whole number read
    // into a float.
    const std::string text = R"({"Index": 5, "Stats": {"Attack": 4}, "Unknown": [1, 2]})";
    demo::Hero lenient;
    JsonError err;
    ASSERT_TRUE(FromText(text, lenient, err)) << err.ToString();
    EXPECT_EQ(lenient.Index, 5);
    EXPECT_EQ(lenient.Stats.Life, 100);
    EXPECT_EQ(lenient.Stats.Attack, 4.f);
    EXPECT_TRUE(lenient.Skills.IsNull());

    // Skills is missing too, but Stats is visited earlier and the first error ends the reading.
    EXPECT_EQ(ReadError<demo::Hero>(text, {.MissingFieldIsError = true}), "Stats.Life: missing field");
    // A null still counts as present, and the unknown key Extra is accepted even in this strict
    // mode.
    EXPECT_EQ(ReadError<demo::Hero>(R"({"Index":1,"Stats":{"Life":1,"Attack":1},"Skills":null,"Extra":0})",
                                    {.MissingFieldIsError = true}),
              "");
}

TEST(Json, MalformedUtf8IsWrittenAsReplacementCharacters) {
    std::string text;
    // The byte 0xFF never occurs in valid UTF-8, and the JSON library's default is to throw on
    // writing it.
    EXPECT_NO_THROW(text = ToText(std::string("ab\xff")));
    std::string back;
    JsonError err;
    ASSERT_TRUE(FromText(text, back, err));
    // These three bytes are the UTF-8 form of U+FFFD, so such a text does not come back as it was.
    EXPECT_EQ(back, "ab\xEF\xBF\xBD");
}

TEST(Json, LoadJsonFileNamesTheFileInErrors) {
    engine::test::TempDir dir;
    const std::string good = dir.File("good.json"), bad = dir.File("bad.json");
    ASSERT_TRUE(engine::json::SaveJsonFile(good, demo::Hero{7, {}, {1, 2}}));
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(bad) << R"({"Index": "seven"})";

    demo::Hero hero;
    JsonError err;
    ASSERT_TRUE(engine::json::LoadJsonFile(good, hero, err)) << err.ToString();
    EXPECT_EQ(hero, (demo::Hero{7, {}, {1, 2}}));

    EXPECT_FALSE(engine::json::LoadJsonFile(bad, hero, err));
    // File, field path and message are joined in that order.
    EXPECT_EQ(err.ToString(), bad + ": Index: expected an integer, found string");

    EXPECT_FALSE(engine::json::LoadJsonFile(dir.File("missing.json"), hero, err));
    // The same err held the previous failure, so the file name and message must be replaced, not
    // kept.
    EXPECT_EQ(err.File, dir.File("missing.json"));
    EXPECT_EQ(err.Message, "cannot read: No such file or directory");
}
