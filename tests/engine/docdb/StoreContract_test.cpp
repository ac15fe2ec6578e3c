// One behaviour for every backend: these cases run on the embedded store always and on a
// MongoDB server when CINDERVAULT_TEST_MONGODB_URI names one.

#include <gtest/gtest.h>
#include <mongoc/mongoc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

#include "engine/docdb/Store.h"
#include "engine/docdb/TypedCollection.h"
#include "tests/engine/docdb/TempFolder.h"

namespace engine::docdb {
namespace {

// Holds each backend to one set of answers by running the same cases with the backend's name as
// the parameter. SetUp turns the name into a location and a database and opens store_, the cases
// work on the QzvUsers collection through Players(), and TearDown drops the MongoDB database
// again. Results are checked at two levels: whether the call succeeded, and then whether it found
// anything, since finding nothing is a normal answer. A case that reopens the store must release
// the old one first and leave store_ in a state TearDown can reset.
const char* MongoUri() {
    const char* uri = std::getenv("CINDERVAULT_TEST_MONGODB_URI");
    // A variable that is set but empty counts as not set.
    return uri && *uri ? uri : nullptr;
}

// A ranking-shaped document; without a rating it has no HonorPoints element.
Document Player(const std::string& nick, int oldId, std::optional<Value> rating) {
    Document d;
    d.AppendString("Nick", nick).AppendInt32("OldId", oldId);
    // std::nullopt leaves the element out, while a Value of nullptr stores a null. The filter
    // cases need both kinds.
    if (rating) d.Append("HonorPoints", *rating);
    return d;
}

// Keeps the order of the documents, so it can check sorting too. Each document must have a text
// Nick, because the lookups are dereferenced unchecked.
std::vector<std::string> Nicks(const std::vector<Document>& docs) {
    std::vector<std::string> out;
    for (const auto& d : docs) out.push_back(*d.Get("Nick")->String());
    return out;
}

// The first index is counted and has one field; the second spans two fields and must stay
// uncounted, since a counted index over two fields is refused.
const CollectionOptions kRanking{{{{"HonorPoints"}, true}, {{"Nick", "OldId"}, false}}};

class StoreContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "mongodb") {
            // GTEST_SKIP returns from SetUp and the test body is not run, but TearDown still is.
            if (!MongoUri()) GTEST_SKIP() << "CINDERVAULT_TEST_MONGODB_URI is not set: the MongoDB contract cases are skipped";
            location_ = MongoUri();
            // The database gets a name made for this test, so that TearDown can drop all of it.
            database_ = "cvtest_" + ObjectId::New().ToHex().substr(0, 12);
        } else {
            location_ = folder_.Path();
            database_ = "Contract";
        }
        store_ = Open();
        ASSERT_TRUE(store_);
    }

    void TearDown() override {
        // Repeats the check for the URI because a skipped test gets here too, with no location and
        // no database to drop. The embedded store needs no step of its own: its members clean up.
        if (GetParam() != "mongodb" || !MongoUri()) return;
        // The store lets go of the database before a separate client drops it.
        store_.reset();
        // mongoc_client_new gives null for a URI it cannot parse. The drop passes no error out, so
        // a failed cleanup does not fail the test.
        if (mongoc_client_t* c = mongoc_client_new(location_.c_str())) {
            mongoc_database_t* d = mongoc_client_get_database(c, database_.c_str());
            mongoc_database_drop(d, nullptr);
            mongoc_database_destroy(d);
            mongoc_client_destroy(c);
        }
    }

    // Opens the same location and database on each call, which is how the reopening cases get back
    // to their data.
    std::unique_ptr<Store> Open() {
        auto r = OpenStore(location_, database_);
        EXPECT_TRUE(r.Ok()) << r.Err().ToString();
        return r.Ok() ? std::move(r).Value() : nullptr;
    }

    // Takes the store as an argument so that a case can also ask one that is not in store_. A
    // failure is reported here and comes back as null.
    std::shared_ptr<Collection> Players(Store& store) {
        auto c = store.GetCollection("QzvUsers", kRanking);
        EXPECT_TRUE(c.Ok()) << c.Err().ToString();
        return c.Ok() ? *c : nullptr;
    }
    std::shared_ptr<Collection> Players() { return Players(*store_); }

    // On failure the list is empty, so a caller that indexes the ids checks their number first.
    // The ids stand in the order of the documents, which the counting case relies on to pair them.
    std::vector<ObjectId> InsertAll(Collection& c, const std::vector<Document>& docs) {
        auto ids = c.InsertMany(docs);
        EXPECT_TRUE(ids.Ok()) << ids.Err().ToString();
        return ids.Ok() ? *ids : std::vector<ObjectId>{};
    }

    // Declared before store_ and so destroyed after it: the store closes while its folder still
    // exists.
    test::TempFolder folder_;
    // A folder path for the embedded store, a server URI for MongoDB; OpenStore takes either.
    std::string location_;
    std::string database_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreContract, InsertGivesTheKeyAndLookupsByIdFindIt) {
    auto c = Players();
    // The document carries no _id, so the store has to make one, return it and put it in front of
    // the other elements.
    auto id = c->InsertOne(Player("Kaz", -1, 0));
    ASSERT_TRUE(id.Ok()) << id.Err().ToString();
    EXPECT_FALSE(id->IsEmpty());

    auto found = c->FindOne(Filter::ById(*id));
    ASSERT_TRUE(found.Ok()) << found.Err().ToString();
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->Keys(), (std::vector<std::string>{"_id", "Nick", "OldId", "HonorPoints"}));
    EXPECT_EQ(*(*found)->Id(), *id);

    // A key that is not there gives success with an empty optional, not an error.
    auto absent = c->FindOne(Filter::ById(ObjectId::New()));
    ASSERT_TRUE(absent.Ok());
    EXPECT_FALSE(absent->has_value());

    ObjectId own = ObjectId::New();
    Document withId;
    // The key is appended last on purpose: the stored document must still begin with it.
    withId.AppendString("Nick", "Own").AppendObjectId("_id", own);
    EXPECT_EQ(c->InsertOne(withId).Value(), own);
    EXPECT_EQ(*(*c->FindOne(Filter::ById(own)).Value()).Keys().begin(), "_id");

    auto again = c->InsertOne(withId);
    ASSERT_FALSE(again.Ok());
    EXPECT_EQ(again.Err().Code, ErrorCode::DuplicateKey);
    // The refused second insert must not have added a document under the same nick.
    EXPECT_EQ(c->Count(Filter().Eq("Nick", "Own")).Value(), 1);

    Document textKey;
    // Even the exact hex text of a valid key is refused, because _id has to be an ObjectId.
    textKey.AppendString("_id", own.ToHex());
    auto refused = c->InsertOne(textKey);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Err().Code, ErrorCode::InvalidArgument);
}

TEST_P(StoreContract, ASingleLookupMatchingTwoDocumentsIsAnError) {
    auto c = Players();
    // Two documents share Twin and -1, so a lookup by both has no single answer. Twin with 2 fits
    // just the third.
    InsertAll(*c, {Player("Twin", -1, 5), Player("Twin", -1, 7), Player("Twin", 2, 9)});

    auto two = c->FindOne(Filter().Eq("Nick", "Twin").Eq("OldId", -1));
    ASSERT_FALSE(two.Ok());
    EXPECT_EQ(two.Err().Code, ErrorCode::MultipleMatches);

    auto one = c->FindOne(Filter().Eq("Nick", "Twin").Eq("OldId", 2));
    ASSERT_TRUE(one.Ok());
    ASSERT_TRUE(one->has_value());
    EXPECT_EQ(*(*one)->Get("HonorPoints")->Int32(), 9);
}

TEST_P(StoreContract, FiltersFollowTheDocumentDatabaseRules) {
    auto c = Players();
    Document a = Player("A", -1, 1000);
    Document guild;
    guild.AppendInt32("Rank", 0);
    a.AppendDocument("Guild", guild);
    // The ratings cover a 32-bit integer, a double, a 64-bit integer, a text, a missing element
    // and a null. Nick "a" beside "A" shows that case counts in comparisons.
    InsertAll(*c, {a, Player("B", -1, 999), Player("C", 3, 1500.0), Player("D", 4, std::int64_t{1200}),
                   Player("E", 5, "high"), Player("F", 6, std::nullopt), Player("G", 7, nullptr), Player("a", 8, 0)});

    struct Case {
        const char* name;
        Filter filter;
        std::vector<std::string> expected;
    };
    // Numbers compare by value whatever their type, and a range bound matches values of its own
    // kind alone. Below 1000, for instance, finds B with 999 and "a" with 0, and leaves out the
    // text of E, the missing element of F and the null of G.
    const Case cases[] = {
        {"every document", Filter::All(), {"A", "B", "C", "D", "E", "F", "G", "a"}},
        {"text equality is exact", Filter().Eq("Nick", "A"), {"A"}},
        {"two fields", Filter().Eq("Nick", "A").Eq("OldId", -1), {"A"}},
        {"shared value", Filter().Eq("OldId", -1), {"A", "B"}},
        {"integer bound finds a double", Filter().Eq("HonorPoints", 1500), {"C"}},
        {"double bound finds a 64-bit integer", Filter().Eq("HonorPoints", 1200.0), {"D"}},
        {"at least", Filter().Gte("HonorPoints", 1000), {"A", "C", "D"}},
        {"above", Filter().Gt("HonorPoints", 1000), {"C", "D"}},
        {"below leaves out null and missing", Filter().Lt("HonorPoints", 1000), {"B", "a"}},
        {"at most", Filter().Lte("HonorPoints", 999), {"B", "a"}},
        {"between", Filter().Gt("HonorPoints", 999).Lt("HonorPoints", 1500), {"A", "D"}},
        {"in a list of texts", Filter().In("Nick", {"B", "D", "Z"}), {"B", "D"}},
        {"in a list of numbers", Filter().In("HonorPoints", {0, 1500}), {"C", "a"}},
        {"in an empty list", Filter().In("Nick", {}), {}},
        {"null matches null and missing", Filter().Eq("HonorPoints", nullptr), {"F", "G"}},
        {"null in a list", Filter().In("HonorPoints", {nullptr, 999}), {"B", "F", "G"}},
        {"a text bound matches texts only", Filter().Gt("HonorPoints", "a"), {"E"}},
        {"into an embedded document", Filter().Eq("Guild.Rank", 0), {"A"}},
        {"nothing matches", Filter().Eq("Nick", "Z"), {}},
    };
    for (const auto& k : cases) {
        // Sorting by Nick gives the answers a fixed order to compare; lower-case "a" comes after
        // the capitals.
        auto found = c->Find(k.filter, {{{"Nick"}}});
        ASSERT_TRUE(found.Ok()) << k.name << ": " << found.Err().ToString();
        EXPECT_EQ(Nicks(*found), k.expected) << k.name;
        // Count may reach its number by another way than Find, so it is checked against the same
        // list.
        auto count = c->Count(k.filter);
        ASSERT_TRUE(count.Ok()) << k.name;
        EXPECT_EQ(*count, static_cast<std::int64_t>(k.expected.size())) << k.name;
    }
}

TEST_P(StoreContract, SortSkipAndLimit) {
    auto c = Players();
    InsertAll(*c, {Player("p1", 0, 1200), Player("p2", 0, 1500), Player("p3", 0, 900), Player("p4", 0, 1500),
                   Player("p5", 0, 1000), Player("p6", 0, std::nullopt)});
    // p2 and p4 tie at 1500 and Nick decides between them. p6 has no rating, which sorts below any
    // number and so comes last in descending order.
    const FindOptions best{{{"HonorPoints", SortOrder::Descending}, {"Nick", SortOrder::Ascending}}};
    auto all = c->Find(Filter::All(), best);
    ASSERT_TRUE(all.Ok());
    EXPECT_EQ(Nicks(*all), (std::vector<std::string>{"p2", "p4", "p1", "p5", "p3", "p6"}));

    FindOptions page = best;
    // From p2, p4, p1, p5, p3, p6 the skip drops two and the limit takes the next three: p1, p5,
    // p3. A skip of 5 leaves one, and a skip of 6 leaves an empty list, not an error.
    page.Skip = 2;
    page.Limit = 3;
    EXPECT_EQ(Nicks(c->Find(Filter::All(), page).Value()), (std::vector<std::string>{"p1", "p5", "p3"}));
    page.Skip = 5;
    EXPECT_EQ(Nicks(c->Find(Filter::All(), page).Value()), (std::vector<std::string>{"p6"}));
    page.Skip = 6;
    EXPECT_TRUE(c->Find(Filter::All(), page).Value().empty());

    // No limit is set here, so the skip has to work alone. At least 1000 gives p2, p4, p1, p5, and
    // dropping the first leaves three.
    FindOptions listed = best;
    listed.Skip = 1;
    EXPECT_EQ(Nicks(c->Find(Filter().Gte("HonorPoints", 1000), listed).Value()),
              (std::vector<std::string>{"p4", "p1", "p5"}));

    const FindOptions ascending{{{"HonorPoints"}, {"Nick"}}};
    EXPECT_EQ(Nicks(c->Find(Filter::All(), ascending).Value()).front(), "p6") << "missing sorts first";

    // A negative skip, a negative limit and a sort name with a space in it are refused as
    // arguments, before any documents come back.
    for (auto bad : {FindOptions{{}, -1, 0}, FindOptions{{}, 0, -2}, FindOptions{{{"no such"}}, 0, 0}}) {
        auto r = c->Find(Filter::All(), bad);
        ASSERT_FALSE(r.Ok());
        EXPECT_EQ(r.Err().Code, ErrorCode::InvalidArgument);
    }
}

TEST_P(StoreContract, FindOneAndReplaceSwapsTheWholeDocument) {
    auto c = Players();
    auto ids = InsertAll(*c, {Player("Kaz", -1, 100), Player("Other", -1, 50)});
    ASSERT_EQ(ids.size(), 2u);

    // The answer is the document as it was, with 100; the new one is read back separately. The
    // replacement names no _id and keeps the old key.
    auto old = c->FindOneAndReplace(Filter::ById(ids[0]), Player("Kaz", -1, 1300));
    ASSERT_TRUE(old.Ok()) << old.Err().ToString();
    ASSERT_TRUE(old->has_value());
    EXPECT_EQ(*(*old)->Get("HonorPoints")->Int32(), 100);
    auto now = c->FindOne(Filter::ById(ids[0])).Value();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(*now->Get("HonorPoints")->Int32(), 1300);
    EXPECT_EQ(now->Keys().front(), "_id");

    Document moved = Player("Kaz", -1, 1);
    // A replacement may not move a document to another key. The refusal must leave the stored 1300
    // as it was.
    moved.AppendObjectId("_id", ObjectId::New());
    auto refused = c->FindOneAndReplace(Filter::ById(ids[0]), moved);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Err().Code, ErrorCode::InvalidArgument);
    EXPECT_EQ(*c->FindOne(Filter::ById(ids[0])).Value()->Get("HonorPoints")->Int32(), 1300);

    // A missing match is again a success with nothing in it, and the replacement is not inserted
    // in its place.
    auto missing = c->FindOneAndReplace(Filter::ById(ObjectId::New()), Player("Ghost", -1, 7));
    ASSERT_TRUE(missing.Ok()) << missing.Err().ToString();
    EXPECT_FALSE(missing->has_value());
    EXPECT_EQ(c->Count(Filter::All()).Value(), 2) << "replacing a missing document inserts nothing";
    EXPECT_EQ(c->Count(Filter().Eq("Nick", "Ghost")).Value(), 0);
}

TEST_P(StoreContract, ReplaceOneSwapsTheWholeDocumentWithoutAnsweringIt) {
    auto c = Players();
    auto ids = InsertAll(*c, {Player("Kaz", -1, 100), Player("Other", -1, 50)});
    ASSERT_EQ(ids.size(), 2u);

    auto replaced = c->ReplaceOne(Filter::ById(ids[0]), Player("Kaz", -1, 1300));
    ASSERT_TRUE(replaced.Ok()) << replaced.Err().ToString();
    // The value says whether a document matched; the old one is not handed back as
    // FindOneAndReplace does.
    EXPECT_TRUE(*replaced);
    auto now = c->FindOne(Filter::ById(ids[0])).Value();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->Keys(), (std::vector<std::string>{"_id", "Nick", "OldId", "HonorPoints"}));
    EXPECT_EQ(*now->Get("HonorPoints")->Int32(), 1300);

    // A replacement may carry _id if it equals the stored key. It is appended last here and must
    // still be stored first.
    Document ownId = Player("Kaz", -1, 1400);
    ownId.AppendObjectId("_id", ids[0]);
    ASSERT_TRUE(c->ReplaceOne(Filter().Eq("Nick", "Kaz"), ownId).Value());
    now = c->FindOne(Filter::ById(ids[0])).Value();
    EXPECT_EQ(now->Keys(), (std::vector<std::string>{"_id", "Nick", "OldId", "HonorPoints"})) << "the key goes first";
    EXPECT_EQ(*now->Get("HonorPoints")->Int32(), 1400);

    Document moved = Player("Kaz", -1, 1);
    moved.AppendObjectId("_id", ObjectId::New());
    EXPECT_EQ(c->ReplaceOne(Filter::ById(ids[0]), moved).Err().Code, ErrorCode::InvalidArgument);
    Document dollar;
    // MongoDB reads names that begin with a dollar as update operators, so such a document is
    // refused instead of being taken for an update.
    dollar.AppendInt32("$set", 1);
    EXPECT_EQ(c->ReplaceOne(Filter::ById(ids[0]), dollar).Err().Code, ErrorCode::InvalidArgument);
    EXPECT_EQ(*c->FindOne(Filter::ById(ids[0])).Value()->Get("HonorPoints")->Int32(), 1400);

    auto missing = c->ReplaceOne(Filter::ById(ObjectId::New()), Player("Ghost", -1, 7));
    ASSERT_TRUE(missing.Ok()) << missing.Err().ToString();
    // No match gives false inside a successful result.
    EXPECT_FALSE(*missing);
    EXPECT_EQ(c->Count(Filter::All()).Value(), 2) << "replacing a missing document inserts nothing";
}

TEST_P(StoreContract, LookupsCanAnswerWithSomeElementsOnly) {
    auto c = Players();
    Document guild;
    guild.AppendInt32("Rank", 2).AppendString("Name", "Embers");
    Document full = Player("Kaz", 3, 1200);
    full.AppendDocument("Guild", guild);
    const ObjectId id = c->InsertOne(full).Value();
    InsertAll(*c, {Player("Ann", 4, 900)});

    // Names are asked for as Guild, Nick but come back in the document's own order, and _id comes
    // along unasked.
    auto some = c->FindOne(Filter::ById(id), {"Guild", "Nick"});
    ASSERT_TRUE(some.Ok() && some->has_value()) << (some.Ok() ? "" : some.Err().ToString());
    EXPECT_EQ((*some)->Keys(), (std::vector<std::string>{"_id", "Nick", "Guild"})) << "in the document's order";
    EXPECT_EQ(*(*some)->Get("Guild")->Document(), guild);
    // A name the document lacks is passed over, and if none fits, _id alone remains.
    EXPECT_EQ((*some)->Keys(), c->FindOne(Filter::ById(id), {"Nick", "Guild", "Missing"}).Value()->Keys());
    EXPECT_EQ(c->FindOne(Filter::ById(id), {"Missing"}).Value()->Keys(), (std::vector<std::string>{"_id"}));
    EXPECT_EQ(c->FindOne(Filter::ById(id), {}).Value()->Keys(),
              (std::vector<std::string>{"_id", "Nick", "OldId", "HonorPoints", "Guild"}))
        << "no names: the whole document";

    // Sorts by a field that the answer leaves out, so sorting has to see the whole document: Ann
    // comes before Kaz, and her 900 is first.
    auto ratings = c->Find(Filter::All(), {{{"Nick"}}}, {"HonorPoints"});
    ASSERT_TRUE(ratings.Ok());
    ASSERT_EQ(ratings->size(), 2u);
    for (const auto& d : *ratings) EXPECT_EQ(d.Keys(), (std::vector<std::string>{"_id", "HonorPoints"}));
    EXPECT_EQ(*(*ratings)[0].Get("HonorPoints")->Int32(), 900);

    // Dotted paths, empty names, a leading dollar and spaces are refused. In the last list one bad
    // name spoils the call although Nick is fine.
    for (const Fields& bad : {Fields{"Guild.Rank"}, Fields{""}, Fields{"$where"}, Fields{"Nick", "a b"}}) {
        EXPECT_EQ(c->FindOne(Filter::ById(id), bad).Err().Code, ErrorCode::InvalidArgument) << bad.back();
        EXPECT_EQ(c->Find(Filter::All(), {}, bad).Err().Code, ErrorCode::InvalidArgument) << bad.back();
    }
}

TEST_P(StoreContract, AWriteGroupIsSeenAtOnceAndKeptByItsCommit) {
    auto c = Players();
    EXPECT_FALSE(store_->WriteGroupOpen());
    EXPECT_TRUE(store_->CommitWriteGroup().Ok()) << "no group: nothing to commit";
    ASSERT_TRUE(store_->BeginWriteGroup().Ok());
    EXPECT_TRUE(store_->WriteGroupOpen());
    const ObjectId kept = c->InsertOne(Player("Kaz", 1, 10)).Value();
    // Each call in the group must see what the earlier ones wrote, or this replacement would find
    // nothing to replace.
    ASSERT_TRUE(c->ReplaceOne(Filter::ById(kept), Player("Kaz", 1, 20)).Value());
    const ObjectId gone = c->InsertOne(Player("Ann", 2, 30)).Value();
    ASSERT_TRUE(c->DeleteOne(Filter::ById(gone)).Value());
    EXPECT_EQ(*c->FindOne(Filter::ById(kept)).Value()->Get("HonorPoints")->Int32(), 20);
    // Kaz now has 20 and Ann with 30 is deleted again, so one document is above 15. A count that
    // missed the replacement or the deletion would give 0 or 2.
    EXPECT_EQ(c->Count(Filter().Gt("HonorPoints", 15)).Value(), 1);
    // Groups do not nest: a second begin joins the open one, and a single commit then ends it.
    ASSERT_TRUE(store_->BeginWriteGroup().Ok()) << "beginning again keeps the group";
    ASSERT_TRUE(store_->CommitWriteGroup().Ok());
    EXPECT_FALSE(store_->WriteGroupOpen());

    // Released before the new open, so what is read below comes from storage and not from the
    // store that wrote it.
    store_.reset();
    store_ = Open();
    ASSERT_TRUE(store_);
    auto reopened = Players();
    EXPECT_EQ(reopened->Count(Filter::All()).Value(), 1);
    EXPECT_EQ(*reopened->FindOne(Filter::ById(kept)).Value()->Get("HonorPoints")->Int32(), 20);
}

TEST_P(StoreContract, DeleteOneRemovesOneMatch) {
    auto c = Players();
    InsertAll(*c, {Player("Dup", 1, 1), Player("Dup", 1, 2), Player("Keep", 1, 3)});
    // Two documents match and one goes. Unlike FindOne, a delete does not treat several matches as
    // an error, and the test does not say which one is removed.
    auto deleted = c->DeleteOne(Filter().Eq("Nick", "Dup"));
    ASSERT_TRUE(deleted.Ok());
    EXPECT_TRUE(*deleted);
    EXPECT_EQ(c->Count(Filter().Eq("Nick", "Dup")).Value(), 1);
    EXPECT_EQ(c->Count(Filter::All()).Value(), 2);

    auto none = c->DeleteOne(Filter().Eq("Nick", "Nobody"));
    ASSERT_TRUE(none.Ok());
    EXPECT_FALSE(*none);
    EXPECT_EQ(c->Count(Filter::All()).Value(), 2);
}

// The rank query counts through the counted index; every kind of bound and every change of the
// documents must keep it equal to counting one by one.
TEST_P(StoreContract, CountsByRatingStayExactThroughChanges) {
    auto c = Players();
    // A fixed seed gives the same documents and changes on each run, so a failing count can be
    // repeated.
    std::mt19937 rng(7);
    // What the store should hold, kept in step by hand: each replacement and deletion below is
    // made in both places.
    std::vector<std::pair<ObjectId, Value>> model;
    std::vector<Document> docs;
    // Nine kinds of rating by turns: halves, a text, a null, 2^53, 2^53 + 1, zero or small
    // negatives, and plain integers for the last three. The two large ones differ as 64-bit
    // integers but become equal as doubles.
    auto rating = [&](int i) -> Value {
        switch (i % 9) {
            case 0: return Value(static_cast<double>(rng() % 40) + 0.5);
            case 1: return Value("text");
            case 2: return Value(nullptr);
            case 3: return Value(std::int64_t{1} << 53) ;
            case 4: return Value((std::int64_t{1} << 53) + 1);
            case 5: return Value(-static_cast<int>(rng() % 5));
            default: return Value(static_cast<int>(rng() % 40));
        }
    };
    // 180 documents give 20 rounds of the nine kinds, and ratings drawn from a small range repeat
    // often enough to make counts above one.
    for (int i = 0; i < 180; ++i) docs.push_back(Player("n" + std::to_string(i), 0, rating(i)));
    auto ids = InsertAll(*c, docs);
    ASSERT_EQ(ids.size(), docs.size());
    for (std::size_t i = 0; i < ids.size(); ++i) model.emplace_back(ids[i], *docs[i].Get("HonorPoints"));

    for (int i = 0; i < 30; ++i) {  // replace some, delete some
        // i * 5 runs from 0 to 145, inside the 180 entries and without repeats. value is a
        // reference, so assigning to it updates the model along with the store.
        auto& [id, value] = model[static_cast<std::size_t>(i * 5)];
        value = rating(static_cast<int>(rng() % 9));
        ASSERT_TRUE(c->FindOneAndReplace(Filter::ById(id), Player("r", 0, value)).Ok());
    }
    for (int i = 0; i < 20; ++i) {
        std::size_t at = static_cast<std::size_t>(rng() % model.size());
        ASSERT_TRUE(c->DeleteOne(Filter::ById(model[at].first)).Value());
        // Erased only after the store's delete, which needs the id of this very entry.
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    }

    const double two53 = 9007199254740992.0;
    // Bounds lie on stored values, between them and beyond them: 39.5 is the largest half, 1000
    // falls in the gap before 2^53, and -0.0 must count as equal to 0. Both infinities must work
    // as bounds as well.
    const Value bounds[] = {Value(0), Value(20), Value(-3), Value(19.5), Value(39.5), Value(1000), Value(-0.0),
                            Value(std::int64_t{1} << 53), Value(two53), Value(INFINITY), Value(-INFINITY)};
    for (const auto& bound : bounds) {
        double b = *bound.ToDouble();
        for (Op op : {Op::Eq, Op::Gt, Op::Gte, Op::Lt, Op::Lte}) {
            std::int64_t expected = 0;
            for (const auto& [id, value] : model) {
                // Texts and nulls never satisfy a numeric bound, not even "at most" infinity.
                if (!value.IsNumber()) continue;
                // Exact for the values used here: 2^53 + 1 is kept apart from 2^53 as a 64-bit integer.
                bool equal, above;
                // Two 64-bit integers are compared as such, which keeps 2^53 + 1 above 2^53.
                if (value.Int64() && bound.Int64()) {
                    equal = *value.Int64() == *bound.Int64();
                    above = *value.Int64() > *bound.Int64();
                } else if (value.Int64() && *value.Int64() > (std::int64_t{1} << 53)) {
                    // This branch is reached by 2^53 + 1 against a bound that is not a 64-bit
                    // integer. Turned into a double it would round to 2^53 and look equal to that
                    // bound, so the answer is set by hand: above everything here except positive
                    // infinity.
                    equal = false;
                    above = b <= two53;
                } else {
                    equal = *value.ToDouble() == b;
                    above = *value.ToDouble() > b;
                }
                // Below and at most are derived from the other two flags, which holds because none
                // of the values or bounds is NaN.
                bool match = op == Op::Eq ? equal : op == Op::Gt ? above : op == Op::Gte ? above || equal
                           : op == Op::Lt ? !above && !equal : !above;
                expected += match;
            }
            Filter f;
            switch (op) {
                case Op::Eq: f.Eq("HonorPoints", bound); break;
                case Op::Gt: f.Gt("HonorPoints", bound); break;
                case Op::Gte: f.Gte("HonorPoints", bound); break;
                case Op::Lt: f.Lt("HonorPoints", bound); break;
                default: f.Lte("HonorPoints", bound); break;
            }
            auto n = c->Count(f);
            ASSERT_TRUE(n.Ok()) << n.Err().ToString();
            EXPECT_EQ(*n, expected) << "bound " << b << " op " << static_cast<int>(op);
        }
    }
}

TEST_P(StoreContract, AClosedStoreAnswersWithErrors) {
    auto c = Players();
    auto id = c->InsertOne(Player("Kaz", -1, 0)).Value();
    // The collection was fetched before the close and its handle lives on, so its calls have to
    // notice the closed store by themselves.
    store_->Close();
    // The calls return results of different types; taking the error out of each gives them one
    // signature for the table.
    const std::pair<const char*, std::function<Error()>> calls[] = {
        {"FindOne", [&] { return c->FindOne(Filter::ById(id)).Err(); }},
        {"Find", [&] { return c->Find(Filter::All()).Err(); }},
        {"Count", [&] { return c->Count(Filter::All()).Err(); }},
        {"InsertOne", [&] { return c->InsertOne(Player("x", 0, 0)).Err(); }},
        {"InsertMany", [&] { return c->InsertMany({Player("x", 0, 0)}).Err(); }},
        {"FindOneAndReplace", [&] { return c->FindOneAndReplace(Filter::ById(id), Player("x", 0, 0)).Err(); }},
        {"ReplaceOne", [&] { return c->ReplaceOne(Filter::ById(id), Player("x", 0, 0)).Err(); }},
        {"DeleteOne", [&] { return c->DeleteOne(Filter::ById(id)).Err(); }},
        {"GetCollection", [&] { return store_->GetCollection("QzvUsers").Err(); }},
        {"BeginWriteGroup", [&] { return store_->BeginWriteGroup().Err(); }},
    };
    for (const auto& [name, call] : calls) {
        Error e = call();  // Err() asserts that the call failed
        EXPECT_EQ(e.Code, ErrorCode::Closed) << name;
    }
}

TEST_P(StoreContract, ReopeningSeesEveryAcknowledgedInsert) {
    std::vector<ObjectId> ids;
    {
        auto c = Players();
        for (int i = 0; i < 40; ++i) {
            auto id = c->InsertOne(Player("p" + std::to_string(i), i, i * 10));
            ASSERT_TRUE(id.Ok());
            // Only keys the store has acknowledged are collected, and each of them must be found
            // again.
            ids.push_back(*id);
        }
        store_.reset();  // dropped without an explicit close
    }
    auto reopened = Open();
    ASSERT_TRUE(reopened);
    // store_ is empty at this point, so the collection comes from the reopened store.
    auto c = Players(*reopened);
    EXPECT_EQ(c->Count(Filter::All()).Value(), 40);
    // Ratings are ten times the index, so those of 20 to 39 reach 200, which makes 20 of the 40.
    EXPECT_EQ(c->Count(Filter().Gte("HonorPoints", 200)).Value(), 20);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto doc = c->FindOne(Filter::ById(ids[i])).Value();
        ASSERT_TRUE(doc.has_value()) << i;
        EXPECT_EQ(*doc->Get("OldId")->Int32(), static_cast<int>(i));
    }
    // Handed to the fixture so that TearDown closes it before the database is dropped.
    store_ = std::move(reopened);
}

TEST_P(StoreContract, BadNamesAndFiltersAreRefused) {
    // The embedded store makes a file name out of the database name, so path parts must not get
    // through. MongoDB has to refuse the same names, to keep one rule for both.
    for (const char* db : {"", "../up", "a b", "x/y", "semi;colon"}) {
        auto r = OpenStore(location_, db);
        ASSERT_FALSE(r.Ok()) << db;
        EXPECT_EQ(r.Err().Code, ErrorCode::InvalidArgument) << db;
    }
    // sqlite_master is SQLite's own table, and the name is refused on either backend. The quote
    // would end a quoted table name inside SQL.
    for (const char* name : {"", "a b", "a/b", "quote\"d", "sqlite_master"}) {
        auto r = store_->GetCollection(name);
        ASSERT_FALSE(r.Ok()) << name;
        EXPECT_EQ(r.Err().Code, ErrorCode::InvalidArgument) << name;
    }
    // A counted index takes one field; two together with the flag are an invalid argument.
    auto bad = store_->GetCollection("QzvUsers", {{{{"A", "B"}, true}}});
    ASSERT_FALSE(bad.Ok());
    EXPECT_EQ(bad.Err().Code, ErrorCode::InvalidArgument);

    auto c = Players();
    Document sub;
    // Field names with an empty part, a leading dollar or SQL text are refused, as are an empty
    // name and an embedded document as the value to compare with.
    const Filter filters[] = {Filter().Eq("a..b", 1), Filter().Eq("$where", 1), Filter().Eq("x') OR 1=1 --", 1),
                              Filter().Eq("", 1), Filter().Eq("Doc", sub)};
    for (const auto& f : filters) {
        auto r = c->Find(f);
        ASSERT_FALSE(r.Ok());
        EXPECT_EQ(r.Err().Code, ErrorCode::InvalidArgument);
    }
    Document dollar;
    dollar.AppendInt32("$set", 1);
    EXPECT_EQ(c->InsertOne(dollar).Err().Code, ErrorCode::InvalidArgument);
    // The collection is empty here, so a plain miss would be a success with nothing in it. The
    // error shows that the document is checked even when no match exists.
    EXPECT_EQ(c->FindOneAndReplace(Filter::All(), dollar).Err().Code, ErrorCode::InvalidArgument);
}

// A record as the typed collection sees it: Fields passes each member with its name to a visitor.
// Filters use these same names, so renaming one here also changes which stored element it stands
// for.
struct Ranking {
    ObjectId Id;
    int OldId = 0;
    engine::String Nick;
    // Sixteen bits hold at most 65535, so a stored 70000 does not fit.
    std::uint16_t HonorPoints = 0;
    DateTime LastMatchFinishTimeDate;

    // Members are passed as they are, not as copies, so a visitor can fill them as well as read
    // them.
    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("OldId", OldId);
        v("Nick", Nick);
        v("HonorPoints", HonorPoints);
        v("LastMatchFinishTimeDate", LastMatchFinishTimeDate);
    }
};

TEST_P(StoreContract, RecordsGoInAndOutWhole) {
    TypedCollection<Ranking> c(Players());
    // Starts with an empty key, so the insert has to make one.
    Ranking r{ObjectId(), -1, "Kaz", 1200, DateTime(2024, 7, 3, 14, 5, 9, DateTimeKind::Local)};
    auto id = c.InsertOne(r);
    ASSERT_TRUE(id.Ok());
    EXPECT_EQ(r.Id, *id) << "the new id is written back into the record";

    auto back = c.FindOne(Filter::ById(r.Id));
    ASSERT_TRUE(back.Ok() && back->has_value());
    EXPECT_EQ((*back)->Nick, "Kaz");
    EXPECT_EQ((*back)->HonorPoints, 1200);
    // Compares ticks, so the time must come back as the same instant count; its kind is not
    // checked.
    EXPECT_EQ((*back)->LastMatchFinishTimeDate.Ticks(), r.LastMatchFinishTimeDate.Ticks());

    r.HonorPoints = 1300;
    ASSERT_TRUE(c.FindOneAndReplace(Filter::ById(r.Id), r).Ok());
    // 1200 became 1300, so the record is above 1250 only if the replacement was stored.
    EXPECT_EQ(c.Find(Filter().Gt("HonorPoints", 1250)).Value().size(), 1u);

    // A stored document that does not fit the record is an error, not an absent record.
    c.Untyped().InsertOne(Player("Big", 1, 70000)).Value();
    auto big = c.FindOne(Filter().Eq("Nick", "Big"));
    ASSERT_FALSE(big.Ok());
    EXPECT_EQ(big.Err().Code, ErrorCode::Decode);
}

// The strings do double duty: SetUp picks the backend by them, and the lambda uses them as the
// ending of each test's name, where GoogleTest allows letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, StoreContract, ::testing::Values("sqlite", "mongodb"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace engine::docdb
