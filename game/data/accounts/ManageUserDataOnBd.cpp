/*
 * Keeps player accounts as documents whose ranking is answered by counting and sorting one integer
 * key. Open fills users_, and the account operations fetch the collection through Users(), which
 * answers the last opening error while there is none. Writes derive the key from the rating and a
 * creation order; ranking reads first number the documents that lack a key. Queue hands slow work
 * to a worker that owns a second instance of this class with its own connection, so the two
 * threads do not share users_ or nextOrder_. Update must keep running on the main thread for the
 * finished callbacks to be called.
 */
#include "game/data/accounts/ManageUserDataOnBd.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/Clock.h"
#include "engine/io/Paths.h"

namespace {

using engine::docdb::CollectionOptions;
using engine::docdb::Document;
using engine::docdb::Error;
using engine::docdb::ErrorCode;
using engine::docdb::Filter;
using engine::docdb::FindOptions;
using engine::docdb::MakeError;
using engine::docdb::SortKey;
using engine::docdb::SortOrder;
using engine::docdb::Value;

constexpr const char* kCreationOrder = "CreationOrder";
constexpr const char* kRankKey = "RankKey";

// Room for 2^36 accounts per rating; with ratings kept within 17 bits every key stays below
// 2^53, where the counted index is exact.
constexpr std::int64_t kOrderSpan = std::int64_t{1} << 36;
// At the lowest rating the largest key is 2^52 + 2^36 - 1, and at the highest rating the smallest
// is -65535 * 2^36, so the magnitude stays under 2^53 at both ends.
constexpr std::int32_t kKeyRatingMin = -(1 << 16);
constexpr std::int32_t kKeyRatingMax = (1 << 16) - 1;

// Packs both sort criteria into one number: the rating decides first, and the creation order,
// being smaller than kOrderSpan, only settles ties. Rating 1000 with order 5 gives 5 - 1000 *
// 2^36; order 7 at the same rating is 2 higher and so comes later, while rating 1001 with order 9
// is lower than both and comes first.
std::int64_t RankKey(std::int32_t honorPoints, std::int64_t creationOrder) {
    // Ratings the game never writes share the nearest end of the range.
    std::int64_t rating = std::clamp(honorPoints, kKeyRatingMin, kKeyRatingMax);
    return creationOrder - rating * kOrderSpan;
}

// Every account of ListedFrom or more honor points has a key below this, every other one not.
constexpr std::int64_t kListedBelow = (1 - std::int64_t{ManageUserDataOnBd::ListedFrom}) * kOrderSpan;

// The keys follow the queries made below: RankKey for counting and paging, CreationOrder for
// finding the last order given out, Nick with OldId for ByNickAndOldId.
const CollectionOptions& Indexes() {
    static const CollectionOptions options{{
        {{kRankKey}, true},
        {{kCreationOrder}, false},
        {{"Nick", "OldId"}, false},
    }};
    return options;
}

std::optional<std::int64_t> WholeElement(const Document& doc, const char* name) {
    auto v = doc.Get(name);
    if (!v) return std::nullopt;
    return v->ToWhole();
}

// An order outside 0..2^36-1 counts as none, because it would spill into the rating's part of the
// key. NumberUnorderedAccounts and WriteHonor then give the account a new one.
std::optional<std::int64_t> CreationOrderOf(const Document& doc) {
    auto order = WholeElement(doc, kCreationOrder);
    if (order && *order >= 0 && *order < kOrderSpan) return order;
    return std::nullopt;
}

// The document with its order elements set, every other element kept as it was.
Document WithOrder(const Document& doc, std::int64_t creationOrder, std::int32_t honorPoints) {
    Document out;
    for (const auto& key : doc.Keys()) {
        // Both elements are appended afresh after the loop; copying the old ones as well could
        // leave two elements of one name in the document.
        if (key == kCreationOrder || key == kRankKey) continue;
        out.Append(key, *doc.Get(key));
    }
    out.AppendInt64(kCreationOrder, creationOrder);
    out.AppendInt64(kRankKey, RankKey(honorPoints, creationOrder));
    return out;
}

engine::docdb::Result<UserData> Decode(const Document& doc) {
    UserData user;
    Error error;
    if (!engine::docdb::FromDocument(doc, user, error)) return error;
    return user;
}

// The server's local clock reading, labelled UTC, to the millisecond a document keeps.
engine::DateTime Now() {
    auto reading = engine::Clock::Now().WithKind(engine::DateTimeKind::Utc);
    // Dropping everything finer than a millisecond here makes the account that AddNewUser returns
    // carry the same time as its stored document.
    return engine::docdb::FromUtcMillis(engine::docdb::ToUtcMillis(reading));
}

Filter ByNickAndOldId(const engine::String& userName, std::int16_t oldId) {
    return Filter().Eq("Nick", Value(userName)).Eq("OldId", Value(static_cast<std::int32_t>(oldId)));
}

Error NoAccount() { return MakeError(ErrorCode::NotFound, "no account has that id"); }

}  // namespace

// Instance is set even when the opening fails, so callers that reach the store through it get the
// opening error as a Result instead of finding a null pointer.
void ManageUserDataOnBd::Start() {
    Instance = this;
    if (auto r = Open(Endpoint); !r) engine::Log::Error("The ranking store cannot be opened: " + r.Err().ToString());
}

void ManageUserDataOnBd::Update() {
    if (worker_) worker_->RunFinished();
    if (ranAtOnce_.empty()) return;
    std::vector<std::function<void()>> due;
    // The list is swapped out before it is run because a callback may call Queue, which can append
    // to ranAtOnce_ and would invalidate the loop's iterators. What is added that way waits for
    // the next Update.
    due.swap(ranAtOnce_);
    for (auto& done : due)
        if (done) done();
}

void ManageUserDataOnBd::OnDestroy() {
    // The check keeps a store that has since taken over Instance from being unregistered by an
    // older one.
    if (Instance == this) Instance = nullptr;
    // The stored ratings matter; the answers can reach no one any more.
    StopWorker(ShutdownWait, false);
    ranAtOnce_.clear();
}

// After OnDestroy there is no worker left and this does nothing; it serves a store that is
// destroyed without OnDestroy having run.
ManageUserDataOnBd::~ManageUserDataOnBd() { StopWorker(ShutdownWait, false); }

void ManageUserDataOnBd::StopWorker(std::chrono::milliseconds limit, bool runDone) {
    if (!worker_) return;
    // Read before draining, since the count falls while the worker goes on. The log therefore says
    // "up to": some of these pieces may have finished within the limit.
    const std::size_t queued = worker_->Pending();
    if (!worker_->Drain(limit, runDone))
        engine::Log::Error("The ranking store's worker did not finish its queued work within " +
                           std::to_string(limit.count()) + " ms; up to " + std::to_string(queued) +
                           " rating saves may be lost");
    // The worker goes first because its pieces use workerStore_; in the opposite order a piece
    // still running could lose the store under it. The members are declared in the order that
    // gives the same sequence on destruction.
    worker_.reset();
    workerStore_.reset();
}

void ManageUserDataOnBd::Queue(std::function<void(ManageUserDataOnBd& store)> work, std::function<void()> done) {
    // There is no endpoint before the first Open, after an Open on a caller's Store, or when the
    // store itself could not be opened. In the last case the work still runs, and meets openError_
    // through Users().
    if (!workerEndpoint_) {
        work(*this);
        ranAtOnce_.push_back(std::move(done));
        return;
    }
    // Made with the first piece queued, and again with the next one after StopWorker has let the
    // former worker go.
    if (!worker_) worker_ = std::make_unique<engine::docdb::Worker>(WorkCapacity);
    // The worker opens its own connection with its first piece of work, and tries again with
    // the next one after a failure (each piece then meets the error).
    auto run = [this, endpoint = *workerEndpoint_, work = std::move(work)] {
        if (!workerStore_) workerStore_ = std::make_unique<ManageUserDataOnBd>();
        // The result can be dropped because a failed Open leaves its error in openError_, where
        // the work meets it. The endpoint was copied into the lambda, so the worker thread does
        // not read workerEndpoint_.
        if (!workerStore_->users_) (void)workerStore_->Open(endpoint);
        work(*workerStore_);
    };
    if (worker_->Post(std::move(run), std::move(done)))
        engine::Log::Warning("The ranking store's worker is " + std::to_string(WorkCapacity) +
                             " pieces of work behind; the main thread waited for room");
}

bool ManageUserDataOnBd::Finish(std::chrono::milliseconds limit) {
    // Drain knows only the worker's pieces; the callbacks of work that ran at once sit in
    // ranAtOnce_ and are called by this Update.
    Update();
    return worker_ ? worker_->Drain(limit) : true;
}

ManageUserDataOnBd::Result<void> ManageUserDataOnBd::Open(std::string_view endpoint) {
    std::string where = endpoint.empty() ? engine::Paths::PersistentDataPath() : std::string(endpoint);
    auto store = engine::docdb::OpenStore(where, DatabaseName);
    if (!store) {
        // A failed opening also gives up the store used before: its queued work is finished first,
        // then every handle to it is dropped, so later operations answer the new error instead of
        // quietly using the old database.
        StopWorker(ShutdownWait, true);
        workerEndpoint_.reset();
        users_.reset();
        store_.reset();
        openError_ = store.Err();
        return store.Err();
    }
    auto opened = Open(std::shared_ptr<engine::docdb::Store>(std::move(store).Value()));
    // Has to follow the other overload, which clears it. It is set even when the collection could
    // not be opened, so queued work makes its own attempt to connect.
    workerEndpoint_ = where;
    return opened;
}

ManageUserDataOnBd::Result<void> ManageUserDataOnBd::Open(std::shared_ptr<engine::docdb::Store> store) {
    // Work queued for the store opened before goes to it.
    StopWorker(ShutdownWait, true);
    workerEndpoint_.reset();
    // Cleared before the new collection is asked for, so a failure below leaves Users() answering
    // openError_ and not the former store's collection.
    users_.reset();
    store_ = std::move(store);
    auto users = store_->GetCollection(CollectionName, Indexes());
    if (!users) {
        openError_ = users.Err();
        return users.Err();
    }
    users_ = *users;
    // The counter belonged to the former store; NextCreationOrder reads the new one's highest
    // order from its documents.
    nextOrder_ = 0;
    return {};
}

ManageUserDataOnBd::Result<std::shared_ptr<engine::docdb::Collection>> ManageUserDataOnBd::Users() {
    if (!users_) return openError_;
    return users_;
}

ManageUserDataOnBd::Result<std::optional<Document>> ManageUserDataOnBd::FindById(const ObjectId& id) {
    auto users = Users();
    if (!users) return users.Err();
    return (*users)->FindOne(Filter::ById(id));
}

ManageUserDataOnBd::Result<std::optional<Document>> ManageUserDataOnBd::FindOrderedById(const ObjectId& id) {
    auto doc = FindById(id);
    // Errors, a missing account and a document that has its key go straight back. Otherwise all
    // unordered accounts are numbered, not just this one: if A and B both lack an order and B is
    // written first, numbering B alone would give it 0 and A 1, reversing their ties. The second
    // lookup is needed because the copy held here predates the numbering.
    if (!doc || !*doc || WholeElement(**doc, kRankKey)) return doc;
    if (auto r = NumberUnorderedAccounts(); !r) return r.Err();
    return FindById(id);
}

ManageUserDataOnBd::Result<std::int64_t> ManageUserDataOnBd::NextCreationOrder() {
    auto users = Users();
    if (!users) return users.Err();
    FindOptions last;
    last.Sort = {SortKey{kCreationOrder, SortOrder::Descending}};
    last.Limit = 1;
    auto found = (*users)->Find(Filter().Gte(kCreationOrder, Value(std::int64_t{0})), last);
    if (!found) return found.Err();
    // Takes the higher of the process's own counter and one past the stored maximum: with 41
    // stored and a counter of 40 the answer is 42, and an empty collection with a fresh counter
    // gives 0. Nothing is reserved by asking; the callers advance nextOrder_ themselves.
    std::int64_t next = nextOrder_;
    if (!found->empty())
        if (auto order = CreationOrderOf(found->front())) next = std::max(next, *order + 1);
    if (next >= kOrderSpan) return MakeError(ErrorCode::Storage, "the ranking has no creation order left");
    return next;
}

ManageUserDataOnBd::Result<void> ManageUserDataOnBd::NumberUnorderedAccounts() {
    auto users = Users();
    if (!users) return users.Err();
    // Equality with an empty Value selects the documents without a RankKey, as null does in a
    // MongoDB filter.
    Filter unordered = Filter().Eq(kRankKey, Value());
    // Every ranking query and insert comes through here, so the usual case of nothing to number
    // ends after a count, without loading documents.
    auto count = (*users)->Count(unordered);
    if (!count) return count.Err();
    if (*count == 0) return {};
    auto docs = (*users)->Find(unordered);
    if (!docs) return docs.Err();
    auto next = NextCreationOrder();
    if (!next) return next.Err();
    std::int64_t order = *next;
    for (const auto& doc : *docs) {
        auto user = Decode(doc);
        auto id = doc.Id();
        // An account that does not read as UserData cannot be ranked; its own lookups report it.
        if (!user || !id) continue;
        // A valid order already in the document is kept and only the key is rebuilt. Starting at
        // 10, three documents holding no order, order 4 and no order end up with 10, 4 and 11.
        std::optional<std::int64_t> own = CreationOrderOf(doc);
        if (!own) {
            if (order >= kOrderSpan) return MakeError(ErrorCode::Storage, "the ranking has no creation order left");
            own = order++;
        }
        auto replaced = (*users)->FindOneAndReplace(Filter::ById(*id), WithOrder(doc, *own, user->HonorPoints));
        if (!replaced) return replaced.Err();
    }
    nextOrder_ = std::max(nextOrder_, order);
    return {};
}

Document ManageUserDataOnBd::StoredForm(const UserData& user, std::int64_t creationOrder) {
    return WithOrder(engine::docdb::ToDocument(user), creationOrder, user.HonorPoints);
}

ManageUserDataOnBd::Result<void> ManageUserDataOnBd::Insert(const UserData& user) {
    auto users = Users();
    if (!users) return users.Err();
    // Accounts stored without an order (from outside) keep their place ahead of this one.
    if (auto r = NumberUnorderedAccounts(); !r) return r.Err();
    auto order = NextCreationOrder();
    if (!order) return order.Err();
    auto id = (*users)->InsertOne(StoredForm(user, *order));
    if (!id) return id.Err();
    // Advanced only once the insert has succeeded, so a failed one leaves its number for the next
    // account.
    nextOrder_ = *order + 1;
    return {};
}

ManageUserDataOnBd::Result<bool> ManageUserDataOnBd::ExistPlayer(std::string_view id) {
    auto parsed = ObjectId::TryParse(id);
    if (!parsed) return false;
    auto doc = FindById(*parsed);
    if (!doc) return doc.Err();
    return doc->has_value();
}

ManageUserDataOnBd::Result<bool> ManageUserDataOnBd::ExistPlayerWhitOldId(const engine::String& userName,
                                                                          std::int16_t oldId) {
    auto users = Users();
    if (!users) return users.Err();
    auto doc = (*users)->FindOne(ByNickAndOldId(userName, oldId));
    if (!doc) {
        // FindOne reports several matches as an error, but here they are a plain answer; other
        // errors still go to the caller.
        if (doc.Err().Code == ErrorCode::MultipleMatches) return false;
        return doc.Err();
    }
    return doc->has_value();
}

ManageUserDataOnBd::Result<ManageUserDataOnBd::ObjectId> ManageUserDataOnBd::GetUserIdByOldIdAndName(
    const engine::String& userName, std::int16_t oldId) {
    auto users = Users();
    if (!users) return users.Err();
    auto user = engine::docdb::TypedCollection<UserData>(*users).FindOne(ByNickAndOldId(userName, oldId));
    if (!user) return user.Err();
    if (!*user) return MakeError(ErrorCode::NotFound, "no account has that nickname and legacy id");
    return (*user)->Id;
}

ManageUserDataOnBd::Result<std::optional<UserData>> ManageUserDataOnBd::GetUserById(std::string_view id) {
    auto parsed = ObjectId::Parse(id);
    // Callers have two levels to check: the Result holds an Error for a malformed id or a store
    // failure, and a successful Result holds an empty optional when no account matched.
    if (!parsed) return parsed.Err();
    auto doc = FindById(*parsed);
    if (!doc) return doc.Err();
    if (!*doc) return std::optional<UserData>();
    auto user = Decode(**doc);
    if (!user) return user.Err();
    return std::optional<UserData>(std::move(user).Value());
}

ManageUserDataOnBd::Result<UserData> ManageUserDataOnBd::AddNewUser(const engine::String& nickName,
                                                                    std::int32_t oldId) {
    UserData user;
    user.Id = ObjectId::New();
    user.OldId = oldId;
    user.Nick = nickName;
    user.LastMatchFinishTimeDate = Now();
    if (auto r = Insert(user); !r) return r.Err();
    return user;
}

ManageUserDataOnBd::Result<void> ManageUserDataOnBd::AddNewUserFromOldDb(const engine::String& nickName,
                                                                         std::int32_t oldId,
                                                                         std::int32_t honorPoint) {
    // Within this range a rating fits the 16-bit answer of GetHonorPointById and is not clamped by
    // RankKey.
    if (honorPoint < 0 || honorPoint > 65535)
        return MakeError(ErrorCode::InvalidArgument, "a rating of " + std::to_string(honorPoint) + " is outside 0..65535");
    UserData user;
    user.Id = ObjectId::New();
    user.OldId = oldId;
    user.Nick = nickName;
    user.HonorPoints = honorPoint;
    user.HigherHonorPoints = honorPoint;
    user.LastMatchFinishTimeDate = engine::DateTime::MinValue().WithKind(engine::DateTimeKind::Utc);
    return Insert(user);
}

ManageUserDataOnBd::Result<void> ManageUserDataOnBd::UpdateHonorPointsById(std::string_view id,
                                                                           std::uint16_t honorValue) {
    auto written = WriteHonor(id, std::nullopt, honorValue);
    if (!written) return written.Err();
    return {};
}

ManageUserDataOnBd::Result<bool> ManageUserDataOnBd::UpdateHonorPointsIfUnchanged(std::string_view id,
                                                                                  std::int32_t expected,
                                                                                  std::uint16_t honorValue) {
    return WriteHonor(id, expected, honorValue);
}

// Reads the account, changes it in memory and replaces the whole document. Without `expected` the
// write is unconditional; with it, a rating that differs answers false rather than an error.
ManageUserDataOnBd::Result<bool> ManageUserDataOnBd::WriteHonor(std::string_view id, std::optional<std::int32_t> expected,
                                                                std::uint16_t honorValue) {
    auto parsed = ObjectId::Parse(id);
    if (!parsed) return parsed.Err();
    auto doc = FindOrderedById(*parsed);
    if (!doc) return doc.Err();
    if (!*doc) return NoAccount();
    auto user = Decode(**doc);
    if (!user) return user.Err();
    if (expected && user->HonorPoints != *expected) return false;
    user->HonorPoints = honorValue;
    // The best rating only rises: with a best of 1500, writing 1400 leaves it alone and writing
    // 1600 lifts it to 1600.
    if (user->HigherHonorPoints < honorValue) user->HigherHonorPoints = honorValue;
    user->LastMatchFinishTimeDate = Now();

    // The account keeps its creation order, so a rating change moves only the rating part of its
    // key. A new order is drawn only when the document has a key but no usable order.
    std::optional<std::int64_t> order = CreationOrderOf(**doc);
    if (!order) {
        auto next = NextCreationOrder();
        if (!next) return next.Err();
        order = *next;
        nextOrder_ = *next + 1;
    }
    auto users = Users();
    if (!users) return users.Err();
    Filter filter = Filter::ById(*parsed);
    // The comparison above only saves a pointless write; this condition decides. If 1200 was
    // expected and read, but another writer stores 1210 before the replacement, the filter matches
    // nothing and the answer is false.
    if (expected) filter.Eq("HonorPoints", Value(*expected));
    auto replaced = (*users)->FindOneAndReplace(filter, StoredForm(*user, *order));
    if (!replaced) return replaced.Err();
    if (!*replaced) {
        if (expected) return false;
        return NoAccount();
    }
    return true;
}

ManageUserDataOnBd::Result<std::int32_t> ManageUserDataOnBd::GetOldIdByServerId(std::string_view id) {
    auto user = GetUserById(id);
    if (!user) return user.Err();
    if (!*user) return NoAccount();
    return (*user)->OldId;
}

ManageUserDataOnBd::Result<std::uint16_t> ManageUserDataOnBd::GetHonorPointById(std::string_view serverDbId) {
    auto user = GetUserById(serverDbId);
    if (!user) return user.Err();
    return static_cast<std::uint16_t>(*user ? (*user)->HonorPoints : 0);
}

ManageUserDataOnBd::Result<std::uint16_t> ManageUserDataOnBd::GetMaxHonorPointById(std::string_view serverDbId) {
    auto user = GetUserById(serverDbId);
    if (!user) return user.Err();
    return static_cast<std::uint16_t>(*user ? (*user)->HigherHonorPoints : 0);
}

ManageUserDataOnBd::Result<std::optional<std::int64_t>> ManageUserDataOnBd::GetPlayerPositionById(
    std::string_view serverDbId) {
    auto parsed = ObjectId::Parse(serverDbId);
    if (!parsed) return parsed.Err();
    // Every account must carry its key to be counted, not only this one.
    if (auto r = NumberUnorderedAccounts(); !r) return r.Err();
    auto doc = FindById(*parsed);
    if (!doc) return doc.Err();
    if (!*doc) return std::optional<std::int64_t>();
    // Decoded only for its error: numbering skips documents that do not read as UserData, and
    // without this check such an account would be reported as having a damaged order instead.
    if (auto user = Decode(**doc); !user) return user.Err();
    auto key = WholeElement(**doc, kRankKey);
    if (!key) return MakeError(ErrorCode::Decode, "the ranking order of account " + parsed->ToHex() + " is damaged");
    auto users = Users();
    if (!users) return users.Err();
    // The number of smaller keys is the 0-based position. Among ratings 1500, 1200 and 1200, the
    // later-created 1200 has two keys below its own and stands at position 2.
    auto ahead = (*users)->Count(Filter().Lt(kRankKey, Value(*key)));
    if (!ahead) return ahead.Err();
    return std::optional<std::int64_t>(*ahead);
}

ManageUserDataOnBd::Result<std::uint16_t> ManageUserDataOnBd::GetPlayerRankById(std::string_view serverDbId) {
    auto position = GetPlayerPositionById(serverDbId);
    if (!position) return position.Err();
    if (!*position) return NoRank;
    // The limit is applied in 64 bits before narrowing: position 70000 becomes 65534, where a bare
    // cast would wrap it to 4464.
    return static_cast<std::uint16_t>(std::min<std::int64_t>(**position, NoRank - 1));
}

ManageUserDataOnBd::Result<std::vector<UserData>> ManageUserDataOnBd::GetBestPlayers(int page) {
    if (page < 0) return MakeError(ErrorCode::InvalidArgument, "a best-players row offset is 0 or more");
    auto users = Users();
    if (!users) return users.Err();
    if (auto r = NumberUnorderedAccounts(); !r) return r.Err();
    FindOptions rows;
    rows.Sort = {SortKey{kRankKey, SortOrder::Ascending}};
    // With 20 rows to an answer, the second page starts at `page` 20 and the third at 40.
    rows.Skip = page;
    rows.Limit = PageRows;
    // The bound is -999 * 2^36. The largest key at rating 1000 is one less than that and is
    // listed; the smallest at rating 999 equals it and is not.
    return engine::docdb::TypedCollection<UserData>(*users).Find(Filter().Lt(kRankKey, Value(kListedBelow)), rows);
}
