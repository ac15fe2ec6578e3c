/*
 * Tests the account operations of ManageUserDataOnBd and, above all, how they tell an absent
 * account, an invalid id and a failing store apart. Answer turns each result into a short text, so
 * that operations with different result types fit in one table, and IdOperations is that table for
 * the calls that take an id. The fixture opens a fresh database for each test and gives a second
 * view of the same collection, users_, for looking at the stored documents or planting a broken
 * one. The last test has no fixture and lets the component open its store by itself when a frame
 * runs.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/docdb/TypedCollection.h"
#include "engine/io/Paths.h"
#include "tests/game/data/accounts/RankingStoreFixture.h"

namespace ranking_test {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::docdb::Document;
using engine::docdb::ElementType;
using engine::docdb::ErrorCode;
using engine::docdb::Filter;
using engine::docdb::ObjectId;

// An answer as text, so that one table can hold the answers of every operation.
template <class T>
std::string Answer(const engine::docdb::Result<T>& r) {
    // Has to come first: the lines below dereference the result, which holds a value only on
    // success.
    if (!r) return std::string("error: ") + engine::docdb::ToString(r.Err().Code);
    if constexpr (std::is_same_v<T, bool>) {
        return *r ? "true" : "false";
    } else if constexpr (std::is_same_v<T, std::optional<UserData>>) {
        // Here none is a successful answer that found nothing, kept apart from the error texts
        // above.
        return *r ? "account" : "none";
    } else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) {
        return *r ? std::to_string(**r) : "none";
    } else if constexpr (std::is_same_v<T, std::vector<UserData>>) {
        return std::to_string(r->size()) + " rows";
    } else if constexpr (std::is_same_v<T, ObjectId>) {
        return "id";
    } else if constexpr (std::is_same_v<T, UserData>) {
        return "account";
    } else {
        // What remains are the plain numbers, such as ratings and ranks.
        return std::to_string(*r);
    }
}
// A separate overload, because a result without a value has nothing to dereference.
std::string Answer(const engine::docdb::Result<void>& r) {
    return r ? "ok" : std::string("error: ") + engine::docdb::ToString(r.Err().Code);
}

// One operation that takes an id, with the answers expected when no account has that id and when
// the text is no id at all.
struct IdOperation {
    const char* Name;
    std::function<std::string(ManageUserDataOnBd&, const std::string&)> Call;
    const char* ForUnknownId;
    const char* ForMalformedId;
};

// A malformed id is an error everywhere except in ExistPlayer, which just says false. For an
// unknown id the ratings answer 0 and the rank 65535, so those numbers alone do not prove that the
// account exists; GetPlayerPositionById answers none instead.
std::vector<IdOperation> IdOperations() {
    using M = ManageUserDataOnBd;
    return {
        {"ExistPlayer", [](M& m, const std::string& id) { return Answer(m.ExistPlayer(id)); }, "false", "false"},
        {"GetUserById", [](M& m, const std::string& id) { return Answer(m.GetUserById(id)); }, "none",
         "error: invalid id"},
        {"UpdateHonorPointsById", [](M& m, const std::string& id) { return Answer(m.UpdateHonorPointsById(id, 1500)); },
         "error: not found", "error: invalid id"},
        {"GetOldIdByServerId", [](M& m, const std::string& id) { return Answer(m.GetOldIdByServerId(id)); },
         "error: not found", "error: invalid id"},
        {"GetHonorPointById", [](M& m, const std::string& id) { return Answer(m.GetHonorPointById(id)); }, "0",
         "error: invalid id"},
        {"GetMaxHonorPointById", [](M& m, const std::string& id) { return Answer(m.GetMaxHonorPointById(id)); }, "0",
         "error: invalid id"},
        {"GetPlayerRankById", [](M& m, const std::string& id) { return Answer(m.GetPlayerRankById(id)); }, "65535",
         "error: invalid id"},
        {"GetPlayerPositionById", [](M& m, const std::string& id) { return Answer(m.GetPlayerPositionById(id)); },
         "none", "error: invalid id"},
    };
}

using RankingStore = StoreFixture;

TEST_P(RankingStore, UnknownAndMalformedIds) {
    // With one account present, a lookup that wrongly matched something would have something to
    // find.
    ASSERT_TRUE(ranking_->AddNewUser("Ana", -1).Ok());
    auto before = users_->Find(Filter::All());
    ASSERT_TRUE(before.Ok());
    const std::string unknown = ObjectId::New().ToHex();
    // A three-letter text, the start-up placeholder, one digit short or long, a non-hex digit.
    const std::vector<std::string> malformed = {"abc", "", "Ana482913077", std::string(23, 'a'), std::string(25, 'a'),
                                                std::string(23, 'a') + "g"};
    for (const IdOperation& op : IdOperations()) {
        EXPECT_EQ(op.Call(*ranking_, unknown), op.ForUnknownId) << op.Name;
        for (const auto& id : malformed) EXPECT_EQ(op.Call(*ranking_, id), op.ForMalformedId) << op.Name << " " << id;
    }
    auto after = users_->Find(Filter::All());
    ASSERT_TRUE(after.Ok());
    // UpdateHonorPointsById is among the calls, so this also shows that a failed rating write does
    // not create an account.
    EXPECT_EQ(*after, *before) << "nothing is written for an unknown or malformed id";
}

TEST_P(RankingStore, AStoreErrorIsAnErrorNeverAnAbsentAccount) {
    auto ana = ranking_->AddNewUser("Ana", 4);
    ASSERT_TRUE(ana.Ok());
    // A real account's id, so the errors below can only come from the state of the store and not
    // from the id.
    const std::string id = ana->Id.ToHex();
    using M = ManageUserDataOnBd;
    std::vector<std::pair<const char*, std::function<std::string(M&)>>> calls = {
        {"ExistPlayerWhitOldId", [](M& m) { return Answer(m.ExistPlayerWhitOldId("Ana", 4)); }},
        {"GetUserIdByOldIdAndName", [](M& m) { return Answer(m.GetUserIdByOldIdAndName("Ana", 4)); }},
        {"AddNewUser", [](M& m) { return Answer(m.AddNewUser("Bo", -1)); }},
        {"AddNewUserFromOldDb", [](M& m) { return Answer(m.AddNewUserFromOldDb("Bo", 3, 1200)); }},
        {"GetBestPlayers", [](M& m) { return Answer(m.GetBestPlayers(0)); }},
    };
    const auto idOperations = IdOperations();  // the calls below refer to its elements
    for (const IdOperation& op : idOperations)
        calls.emplace_back(op.Name, [&op, &id](M& m) { return op.Call(m, id); });

    // Closed under the component, which still holds the same store.
    store_->Close();
    for (const auto& [name, call] : calls) EXPECT_EQ(call(*ranking_), "error: closed") << name;

    // A store that was never opened, or failed to open, says so too.
    auto& unopened = world_.Spawn<ManageUserDataOnBd>();
    for (const auto& [name, call] : calls) EXPECT_EQ(call(unopened), "error: closed") << name;
    auto& unopenable = world_.Spawn<ManageUserDataOnBd>();
    // An address without a host cannot be opened. The component remembers that error and gives it
    // to later calls, where one that was never opened answers closed.
    EXPECT_FALSE(unopenable.Open(std::string_view("mongodb://")).Ok());
    for (const auto& [name, call] : calls) EXPECT_EQ(call(unopenable), "error: invalid argument") << name;
}

TEST_P(RankingStore, AnAccountThatDoesNotReadIsAnErrorForItsOwnLookupsOnly) {
    auto ana = ranking_->AddNewUser("Ana", -1);
    ASSERT_TRUE(ana.Ok());
    Document bad;
    // HonorPoints holds a text where a number belongs, so the document is stored but cannot be
    // read as UserData.
    bad.AppendObjectId("_id", ObjectId::New()).AppendString("Nick", "Bad").AppendString("HonorPoints", "lots");
    ASSERT_TRUE(users_->InsertOne(bad).Ok());
    const std::string badId = bad.Id()->ToHex();
    // Existence is answered without decoding the account, which is why this one operation still
    // succeeds.
    EXPECT_EQ(Answer(ranking_->ExistPlayer(badId)), "true");
    for (const IdOperation& op : IdOperations()) {
        if (std::string(op.Name) != "ExistPlayer") {
            EXPECT_EQ(op.Call(*ranking_, badId), "error: decode") << op.Name;
        }
    }
    // The broken document neither fails Ana's lookup nor counts as standing ahead of her.
    EXPECT_EQ(Answer(ranking_->GetPlayerRankById(ana->Id.ToHex())), "0");
    // No rows, because Ana's rating of 0 is below the listing limit and the broken account is
    // passed over without an error.
    EXPECT_EQ(Answer(ranking_->GetBestPlayers(0)), "0 rows");
}

TEST_P(RankingStore, NewAccountsAreStoredAtOnceWithUnguessableIdsAndTheDocumentForm) {
    auto ana = ranking_->AddNewUser("Ana", -1);
    // A null nickname has to survive the round trip as null, which is checked further down.
    auto bo = ranking_->AddNewUser(engine::String(), 7);
    ASSERT_TRUE(ana.Ok() && bo.Ok());
    EXPECT_FALSE(ana->Id.IsEmpty());
    EXPECT_NE(ana->Id, bo->Id);
    // Random ids: consecutive accounts share no telling prefix, as counter or time ids would.
    EXPECT_NE(ana->Id.ToHex().substr(0, 8), bo->Id.ToHex().substr(0, 8));

    // The fixture has frozen the clock, so this reading equals the time stamped on the account to
    // the tick.
    DateTime now = engine::Clock::Now().WithKind(DateTimeKind::Utc);
    EXPECT_EQ(ana->Nick, "Ana");
    EXPECT_EQ(ana->OldId, -1);
    EXPECT_EQ(ana->HonorPoints, 0);
    EXPECT_EQ(ana->HigherHonorPoints, 0);
    EXPECT_EQ(ana->LastMatchFinishTimeDate, now);
    EXPECT_EQ(ana->LastMatchFinishTimeDate.Kind(), DateTimeKind::Utc);
    auto back = ranking_->GetUserById(ana->Id.ToHex());
    ASSERT_TRUE(back.Ok() && back->has_value());
    EXPECT_EQ(**back, *ana);
    EXPECT_TRUE(ranking_->GetUserById(bo->Id.ToHex())->value().Nick.IsNull());

    auto doc = users_->FindOne(Filter::ById(ana->Id));
    ASSERT_TRUE(doc.Ok() && doc->has_value());
    // The stored elements in order. Ratings are 32-bit, while the two elements behind the ranking,
    // CreationOrder and RankKey, are 64-bit and come last.
    const std::vector<std::pair<std::string, ElementType>> form = {
        {"_id", ElementType::ObjectId},     {"OldId", ElementType::Int32},
        {"Nick", ElementType::String},      {"HonorPoints", ElementType::Int32},
        {"HigherHonorPoints", ElementType::Int32}, {"LastMatchFinishTimeDate", ElementType::Date},
        {"CreationOrder", ElementType::Int64},     {"RankKey", ElementType::Int64},
    };
    ASSERT_EQ((*doc)->Keys().size(), form.size()) << (*doc)->ToJson();
    for (std::size_t i = 0; i < form.size(); ++i) {
        EXPECT_EQ((*doc)->Keys()[i], form[i].first);
        EXPECT_EQ((*doc)->TypeOf(form[i].first), form[i].second) << form[i].first;
    }
    // The clock reading is stored as it is, as a UTC instant.
    EXPECT_EQ((*doc)->Get("LastMatchFinishTimeDate")->Date()->Ms, engine::docdb::ToUtcMillis(now).Ms);
}

TEST_P(RankingStore, RatingWritesRaiseTheBestOnlyUpwardAndStampTheTime) {
    auto ana = ranking_->AddNewUser("Ana", -1);
    ASSERT_TRUE(ana.Ok());
    const std::string id = ana->Id.ToHex();
    struct Step {
        std::uint16_t Write;
        std::uint16_t Rating, Best;
    };
    // The steps build on each other. After 1200, a write of 1100 lowers the rating but leaves the
    // best at 1200, and 1300 raises both. A write of 0 keeps the best at 1300, and 65535 is the
    // largest value the parameter can hold.
    for (Step s : {Step{1200, 1200, 1200}, Step{1100, 1100, 1200}, Step{1300, 1300, 1300}, Step{0, 0, 1300},
                   Step{65535, 65535, 65535}}) {
        // The clock stands still otherwise; moving it on before each write shows that every write
        // stamps a new time.
        engine::Clock::AdvanceForTesting(engine::TimeSpan(0, 1, 0));
        ASSERT_TRUE(ranking_->UpdateHonorPointsById(id, s.Write).Ok());
        EXPECT_EQ(Answer(ranking_->GetHonorPointById(id)), std::to_string(s.Rating));
        EXPECT_EQ(Answer(ranking_->GetMaxHonorPointById(id)), std::to_string(s.Best));
        auto user = ranking_->GetUserById(id);
        ASSERT_TRUE(user.Ok() && user->has_value());
        EXPECT_EQ((*user)->LastMatchFinishTimeDate, engine::Clock::Now().WithKind(DateTimeKind::Utc));
        EXPECT_EQ((*user)->Nick, "Ana");
    }
}

TEST_P(RankingStore, LookupsByNicknameAndLegacyId) {
    ASSERT_TRUE(ranking_->AddNewUser("Ana", 3).Ok());
    auto single = ranking_->AddNewUser("Bo", 3);
    // The only Bo with legacy id 3, between two accounts that share both nickname and id.
    ASSERT_TRUE(single.Ok());
    ASSERT_TRUE(ranking_->AddNewUser("Ana", 3).Ok());
    ASSERT_TRUE(ranking_->AddNewUser("Cy", -1).Ok());
    struct Case {
        const char* Nick;
        std::int16_t OldId;
        const char* Exists;
        const char* Id;
    };
    // Two matches are no usable match: ExistPlayerWhitOldId says false, and only
    // GetUserIdByOldIdAndName tells this apart from not found. Both values must fit, letter case
    // counts, and -1 is matched like any other id.
    for (Case c : {Case{"Bo", 3, "true", "id"}, Case{"Ana", 3, "false", "error: multiple matches"},
                   Case{"bo", 3, "false", "error: not found"}, Case{"Bo", 4, "false", "error: not found"},
                   Case{"Cy", -1, "true", "id"}, Case{"", 3, "false", "error: not found"}}) {
        EXPECT_EQ(Answer(ranking_->ExistPlayerWhitOldId(c.Nick, c.OldId)), c.Exists) << c.Nick << " " << c.OldId;
        EXPECT_EQ(Answer(ranking_->GetUserIdByOldIdAndName(c.Nick, c.OldId)), c.Id) << c.Nick << " " << c.OldId;
    }
    EXPECT_EQ(*ranking_->GetUserIdByOldIdAndName("Bo", 3), single->Id);
    EXPECT_EQ(Answer(ranking_->GetOldIdByServerId(single->Id.ToHex())), "3");
}

TEST_P(RankingStore, LegacyAccountsKeepTheirRating) {
    ASSERT_TRUE(ranking_->AddNewUserFromOldDb("Old", 12, 1450).Ok());
    // Just outside 0 to 65535, the range a rating can have. The count of one account below shows
    // that the refused calls stored nothing.
    for (int bad : {-1, 65536})
        EXPECT_EQ(Answer(ranking_->AddNewUserFromOldDb("Bad", 13, bad)), "error: invalid argument") << bad;
    auto all = engine::docdb::TypedCollection<UserData>(users_).Find(Filter::All());
    ASSERT_TRUE(all.Ok());
    ASSERT_EQ(all->size(), 1u);
    const UserData& old = all->front();
    EXPECT_EQ(old.Nick, "Old");
    EXPECT_EQ(old.OldId, 12);
    EXPECT_EQ(old.HonorPoints, 1450);
    EXPECT_EQ(old.HigherHonorPoints, 1450);
    // No match time comes with a legacy account, so it gets the minimum date and not the current
    // time.
    EXPECT_EQ(old.LastMatchFinishTimeDate, DateTime::MinValue());
    // Listed at once, since 1450 is above the limit of 1000.
    EXPECT_EQ(Answer(ranking_->GetBestPlayers(0)), "1 rows");
    EXPECT_EQ(old.ToServerUser(), ServerUser(0, "Old", 1450));
}

INSTANTIATE_TEST_SUITE_P(Backends, RankingStore, ::testing::Values("sqlite", "mongodb"),
                         [](const auto& info) { return info.param; });

TEST(RankingStoreComponent, StartOpensTheEmbeddedStoreAndSetsTheInstance) {
    engine::test::World world;
    engine::docdb::test::TempFolder folder;
    auto& ranking = world.Spawn<ManageUserDataOnBd>();
    // Set before the first frame, because that frame starts the component and opens the store at
    // this endpoint.
    ranking.Endpoint = folder.Path();
    world.Frame();
    ASSERT_EQ(ManageUserDataOnBd::Instance, &ranking);
    auto ana = ManageUserDataOnBd::Instance->AddNewUser("Ana", -1);
    ASSERT_TRUE(ana.Ok()) << ana.Err().ToString();
    EXPECT_TRUE(std::filesystem::exists(folder / "Qzv.db"));
    // Destruction is carried out by the next frame, and only then must Instance be null again.
    engine::Destroy(&ranking.gameObject());
    world.Frame();
    EXPECT_EQ(ManageUserDataOnBd::Instance, nullptr);

    // An endpoint that cannot be opened is logged; the instance answers that error.
    std::filesystem::create_directories(folder / "blocked");
    // A plain text file under the database's name makes the open fail.
    std::ofstream(folder / "blocked/Qzv.db") << "not a database";
    auto& broken = world.Spawn<ManageUserDataOnBd>();
    broken.Endpoint = folder / "blocked";
    world.Frame();
    // The component becomes the instance even though its store failed to open, so callers get an
    // error result and not a null pointer.
    EXPECT_EQ(ManageUserDataOnBd::Instance, &broken);
    EXPECT_TRUE(world.Logged("The ranking store cannot be opened"));
    EXPECT_FALSE(broken.ExistPlayer(ana->Id.ToHex()).Ok());
}

}  // namespace
}  // namespace ranking_test
