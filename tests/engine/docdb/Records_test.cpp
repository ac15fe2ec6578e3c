#include "engine/docdb/Records.h"

#include <bson/bson.h>
#include <gtest/gtest.h>

namespace engine::docdb {
namespace {

enum class Slot { Ring = 0, Necklace = 1, Belt = 2, Back = 3 };

struct Hero {
    int Index = 0;
    short Level = 0;
    Slot Equipped = Slot::Ring;
    std::vector<bool> Nodes;
    engine::List<int> Gems;

    template <class V>
    void Fields(V& v) {
        v("Index", Index);
        v("Level", Level);
        v("Equipped", Equipped);
        v("Nodes", Nodes);
        v("Gems", Gems);
    }
    friend bool operator==(const Hero&, const Hero&) = default;
};

struct Account {
    ObjectId Id;
    engine::String Nick;
    std::string Email;
    std::uint16_t HonorPoints = 0;
    std::int64_t Total = 0;
    float Speed = 0;
    double GameTime = 0;
    bool Banned = false;
    DateTime LastMatch;
    engine::List<Hero> Heroes;
    engine::List<engine::String> Winners;
    Hero Leader;

    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("Nick", Nick);
        v("Email", Email);
        v("HonorPoints", HonorPoints);
        v("Total", Total);
        v("Speed", Speed);
        v("GameTime", GameTime);
        v("Banned", Banned);
        v("LastMatch", LastMatch);
        v("Heroes", Heroes);
        v("Winners", Winners);
        v("Leader", Leader);
    }
};

Account Sample() {
    Account a;
    a.Id = ObjectId::New();
    a.Nick = "Kaz";
    a.Email = "kaz@example.org";
    a.HonorPoints = 65535;
    a.Total = 1ll << 40;
    a.Speed = 3.25f;
    a.GameTime = 90.5;
    a.Banned = true;
    a.LastMatch = DateTime(2024, 7, 3, 14, 5, 9, DateTimeKind::Local);
    a.Heroes = {Hero{4, 12, Slot::Back, {true, false, true}, {1, 2}}, Hero{7, 1, Slot::Belt, {}, engine::List<int>()}};
    a.Winners = {engine::String("x"), engine::String()};
    a.Leader = Hero{2, 5, Slot::Necklace, {false}, engine::List<int>::Empty()};
    return a;
}

TEST(Records, StoredFormUsesFieldNamesAndTheKey) {
    Account a = Sample();
    Document d = ToDocument(a);
    EXPECT_EQ(d.Keys(), (std::vector<std::string>{"_id", "Nick", "Email", "HonorPoints", "Total", "Speed", "GameTime",
                                                  "Banned", "LastMatch", "Heroes", "Winners", "Leader"}));
    EXPECT_EQ(*d.Id(), a.Id);
    EXPECT_EQ(d.TypeOf("HonorPoints"), ElementType::Int32);
    EXPECT_EQ(*d.Get("HonorPoints")->Int32(), 65535);
    EXPECT_EQ(d.TypeOf("Total"), ElementType::Int64);
    EXPECT_EQ(d.TypeOf("Speed"), ElementType::Double);
    EXPECT_EQ(d.TypeOf("LastMatch"), ElementType::Date);
    EXPECT_EQ(d.Get("LastMatch")->Date()->Ms, 1720015509000);
    auto heroes = d.Get("Heroes")->Array()->Values();
    ASSERT_EQ(heroes.size(), 2u);
    const Document& first = *heroes[0].Document();
    EXPECT_EQ(first.TypeOf("Level"), ElementType::Int32);
    EXPECT_EQ(*first.Get("Equipped")->Int32(), 3);
    EXPECT_EQ(heroes[1].Document()->TypeOf("Gems"), ElementType::Null);
    EXPECT_TRUE(d.Get("Winners")->Array()->At(1)->IsNull());

    Account noKey;
    EXPECT_FALSE(ToDocument(noKey).Has("_id")) << "an empty id is left for the insert to make";
    EXPECT_EQ(ToDocument(noKey).TypeOf("Nick"), ElementType::Null);
}

TEST(Records, ReadBackGivesTheSameRecord) {
    Account a = Sample();
    Account b;
    Error error;
    ASSERT_TRUE(FromDocument(ToDocument(a), b, error)) << error.ToString();
    EXPECT_EQ(b.Id, a.Id);
    EXPECT_EQ(b.Nick, a.Nick);
    EXPECT_EQ(b.Email, a.Email);
    EXPECT_EQ(b.HonorPoints, a.HonorPoints);
    EXPECT_EQ(b.Total, a.Total);
    EXPECT_EQ(b.Speed, a.Speed);
    EXPECT_EQ(b.GameTime, a.GameTime);
    EXPECT_EQ(b.Banned, a.Banned);
    EXPECT_EQ(b.LastMatch.Ticks(), a.LastMatch.Ticks());
    EXPECT_EQ(b.LastMatch.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(b.Heroes, a.Heroes);
    EXPECT_TRUE(b.Heroes[1].Gems.IsNull());
    EXPECT_EQ(b.Winners, a.Winners);
    EXPECT_TRUE(b.Winners[1].IsNull());
    EXPECT_EQ(b.Leader, a.Leader);
    EXPECT_TRUE(b.Leader.Gems.HasValue() && b.Leader.Gems.empty());

    Account nulls;
    Account c = Sample();
    ASSERT_TRUE(FromDocument(ToDocument(nulls), c, error));
    EXPECT_TRUE(c.Nick.IsNull());
    EXPECT_TRUE(c.Heroes.IsNull());
}

TEST(Records, ElementsThatDoNotFitAreDecodeErrorsNamingTheField) {
    struct Case {
        const char* name;
        Document doc;
        const char* field;
    };
    auto with = [](auto build) {
        Document d;
        build(d);
        return d;
    };
    Document badHero;
    badHero.AppendInt32("Level", 40000);
    Array heroes;
    heroes.Add(Document()).Add(badHero);
    const Case cases[] = {
        {"16-bit field above its range", with([](Document& d) { d.AppendInt32("HonorPoints", 65536); }), "HonorPoints"},
        {"unsigned field below zero", with([](Document& d) { d.AppendInt32("HonorPoints", -1); }), "HonorPoints"},
        {"fraction for a whole number", with([](Document& d) { d.AppendDouble("Total", 2.5); }), "Total"},
        {"text for a number", with([](Document& d) { d.AppendString("Total", "12"); }), "Total"},
        {"number for text", with([](Document& d) { d.AppendInt32("Nick", 3); }), "Nick"},
        {"text for a date", with([](Document& d) { d.AppendString("LastMatch", "07/03/2024 14:05:09"); }), "LastMatch"},
        {"text for the key", with([](Document& d) { d.AppendString("_id", "650f1a2b3c4d5e6f708192a3"); }), "Id"},
        {"number for a list", with([](Document& d) { d.AppendInt32("Heroes", 1); }), "Heroes"},
        {"bad element deep in a list", with([&](Document& d) { d.AppendArray("Heroes", heroes); }), "Heroes[1].Level"},
        {"number for bool", with([](Document& d) { d.AppendInt32("Banned", 1); }), "Banned"},
    };
    for (const auto& c : cases) {
        Account a;
        Error error;
        EXPECT_FALSE(FromDocument(c.doc, a, error)) << c.name;
        EXPECT_EQ(error.Code, ErrorCode::Decode) << c.name;
        EXPECT_NE(error.Message.find(std::string("field ") + c.field + ":"), std::string::npos)
            << c.name << ": " << error.Message;
    }
}

// The documents stores already hold were made with the document builder: the codec writes the
// same bytes.
TEST(Records, TheStoredFormIsTheDocumentBuildersByteForByte) {
    Account a = Sample();
    a.Leader.Nodes.assign(1200, true);  // past the element names a list has ready-made
    auto heroDoc = [](const Hero& h) {
        Array nodes, gems;
        for (bool n : h.Nodes) nodes.Add(n);
        for (int g : h.Gems) gems.Add(g);
        Document d;
        d.AppendInt32("Index", h.Index).AppendInt32("Level", h.Level).AppendInt32("Equipped", static_cast<int>(h.Equipped));
        d.AppendArray("Nodes", nodes);
        if (h.Gems.IsNull()) d.AppendNull("Gems");
        else d.AppendArray("Gems", gems);
        return d;
    };
    Array heroes, winners;
    for (const Hero& h : a.Heroes) heroes.Add(heroDoc(h));
    for (const auto& w : a.Winners) winners.Add(w);
    Document built;
    built.AppendObjectId("_id", a.Id)
        .AppendString("Nick", a.Nick.str())
        .AppendString("Email", a.Email)
        .AppendInt32("HonorPoints", a.HonorPoints)
        .AppendInt64("Total", a.Total)
        .AppendDouble("Speed", a.Speed)
        .AppendDouble("GameTime", a.GameTime)
        .AppendBool("Banned", a.Banned)
        .AppendDateTime("LastMatch", a.LastMatch)
        .AppendArray("Heroes", heroes)
        .AppendArray("Winners", winners)
        .AppendDocument("Leader", heroDoc(a.Leader));
    const Document written = ToDocument(a);
    EXPECT_TRUE(written.Intact());
    EXPECT_EQ(written, built) << written.ToJson() << "\n" << built.ToJson();
}

TEST(Records, FieldsComeFromTheFirstElementOfTheirNameInAnyOrder) {
    Document d;
    d.AppendInt32("Extra", 1).AppendInt32("Total", 7).AppendString("Nick", "first").AppendInt32("HonorPoints", 9);
    d.AppendString("Nick", "second").AppendBool("Banned", true);
    Account a;
    a.Email = "kept";
    Error error;
    ASSERT_TRUE(FromDocument(d, a, error)) << error.ToString();
    EXPECT_EQ(a.Nick, "first");
    EXPECT_EQ(a.Total, 7);
    EXPECT_EQ(a.HonorPoints, 9);
    EXPECT_TRUE(a.Banned);
    EXPECT_EQ(a.Email, "kept") << "a field without an element keeps its value";
}

// A document the store did not check (a server's reply, say) read past its damage.
TEST(Records, ADamagedEmbeddedDocumentIsADecodeErrorNotMissingFields) {
    const Document good = ToDocument(Sample());
    for (const std::string name : {"Leader", "Winners"}) {
        std::vector<std::uint8_t> bytes(good.Data(), good.Data() + good.Size());
        const std::size_t at = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()).find(name);
        ASSERT_NE(at, std::string_view::npos);
        bytes.at(at + name.size() + 1) = 0xFF;  // its length, now past its parent's end
        bson_t* adopted = bson_new_from_data(bytes.data(), bytes.size());
        ASSERT_NE(adopted, nullptr);
        const Document unchecked = Document::Adopt(adopted);
        Account a;
        Error error;
        EXPECT_FALSE(FromDocument(unchecked, a, error)) << name;
        EXPECT_EQ(error.Code, ErrorCode::Decode) << name << ": " << error.Message;
    }
}

TEST(Records, WholeNumbersOfOtherWidthsAreAccepted) {
    Document d;
    d.AppendInt64("HonorPoints", 1200).AppendDouble("Total", 7.0).AppendInt32("GameTime", 3).AppendString("Extra", "x");
    Account a;
    Error error;
    ASSERT_TRUE(FromDocument(d, a, error)) << error.ToString();
    EXPECT_EQ(a.HonorPoints, 1200);
    EXPECT_EQ(a.Total, 7);
    EXPECT_EQ(a.GameTime, 3.0);
}

}  // namespace
}  // namespace engine::docdb
