#pragma once
// The match server's ranking store: one UserData document per player account in collection
// "QzvUsers" of database "Qzv", reached through the static Instance once the component has
// started.
//
// Every operation answers a Result. A failure of the store (unreachable database, damaged or
// undecodable document, closed store) and, where noted, an id text that is not 24 hexadecimal
// digits or an account that is required but missing are Errors, never a false, zero or empty
// answer: a handler that gets an Error logs it and ends without answering, and in particular
// never takes it for "no such account" (which would create a second account for the player).
// Calls block until the database has answered; inserts are acknowledged, so a new account is
// stored and visible to the next lookup when AddNewUser returns.
//
// The ranking order is the one of reading every account and sorting by honor points, highest
// first, with a stable sort: accounts of equal rating keep the order in which the collection
// holds them, which is the order of their creation (a replaced document keeps its place).
// To answer positions and pages through indexes instead of reading every account, each
// document also carries two elements that UserData does not list: "CreationOrder" (0, 1, 2,
// ... in creation order) and "RankKey" (CreationOrder - HonorPoints * 2^36, so that ascending
// keys are the ranking order). The store keeps both in step with every write it makes, and
// numbers any account found without them (made by an older version or from outside) in the
// collection's order before it answers a ranking query.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Nullable.h"
#include "engine/docdb/Store.h"
#include "engine/docdb/Worker.h"
#include "engine/docdb/TypedCollection.h"
#include "game/data/accounts/UserData.h"

class ManageUserDataOnBd : public engine::Component {
public:
    template <class T>
    using Result = engine::docdb::Result<T>;
    using ObjectId = engine::docdb::ObjectId;

    static constexpr const char* DatabaseName = "Qzv";
    static constexpr const char* CollectionName = "QzvUsers";
    // Rows of one best-players answer.
    static constexpr int PageRows = 20;
    // Honor points from which an account is listed among the best players.
    static constexpr std::int32_t ListedFrom = 1000;
    // The rank answer for an id that names no account.
    static constexpr std::uint16_t NoRank = 65535;

    // The store of this server after Start, or null (a process without the ranking store).
    inline static ManageUserDataOnBd* Instance = nullptr;

    // Where Start opens the store: a "mongodb://" URI, or the folder of the embedded database;
    // empty means the persistent data folder.
    std::string Endpoint;

    // Opens the store (Start does it with Endpoint). Until one succeeds, every operation answers
    // the error of the last attempt.
    Result<void> Open(std::string_view endpoint);
    // Works on a store opened by the caller (another database name, a store shared with others).
    Result<void> Open(std::shared_ptr<engine::docdb::Store> store);

    // True when an account has that id; false when none has, and false for an id text that is
    // not 24 hexadecimal digits (so a start-up placeholder reads as "no account").
    Result<bool> ExistPlayer(std::string_view id);
    // True when exactly one account has that nickname (exact, case-sensitive) and legacy id;
    // false when none has and false when two or more have.
    Result<bool> ExistPlayerWhitOldId(const engine::String& userName, std::int16_t oldId);
    // The id of the single account of that nickname and legacy id; NotFound or MultipleMatches
    // errors otherwise.
    Result<ObjectId> GetUserIdByOldIdAndName(const engine::String& userName, std::int16_t oldId);
    // The account of that id; empty when there is none.
    Result<std::optional<UserData>> GetUserById(std::string_view id);

    // A new account with rating 0, a new random id and the current time; the answer carries the
    // id (send it to the client as ToHex()).
    Result<UserData> AddNewUser(const engine::String& nickName, std::int32_t oldId);
    // An account moved over from the legacy ranking list, with its rating as its best rating too
    // and the minimum date. Ratings outside 0..65535 are refused.
    Result<void> AddNewUserFromOldDb(const engine::String& nickName, std::int32_t oldId, std::int32_t honorPoint);

    // Sets the rating, raises the best rating to it when lower and stamps the time. A NotFound
    // error, with nothing written, when no account has that id.
    Result<void> UpdateHonorPointsById(std::string_view id, std::uint16_t honorValue);

    // The same write made only while the account's rating is still `expected`: false, with
    // nothing written, when it holds another one (a match ended since it was read). The store
    // checks the rating in the replacement's own filter, so no write in between is lost.
    Result<bool> UpdateHonorPointsIfUnchanged(std::string_view id, std::int32_t expected, std::uint16_t honorValue);

    // The legacy id (-100: banned); a NotFound error when no account has that id.
    Result<std::int32_t> GetOldIdByServerId(std::string_view id);
    // The rating and best rating narrowed to 16 bits; 0 when no account has that id.
    Result<std::uint16_t> GetHonorPointById(std::string_view serverDbId);
    Result<std::uint16_t> GetMaxHonorPointById(std::string_view serverDbId);

    // The account's 0-based position among all accounts; NoRank when no account has that id.
    // Positions past 65534 answer 65534, the last one the rank's 16 bits can tell from NoRank.
    Result<std::uint16_t> GetPlayerRankById(std::string_view serverDbId);
    // The same position unnarrowed; empty when no account has that id.
    Result<std::optional<std::int64_t>> GetPlayerPositionById(std::string_view serverDbId);
    // Up to PageRows accounts of ListedFrom or more honor points, in ranking order, from row
    // `page` (a row offset, not a page number; 0 or more).
    Result<std::vector<UserData>> GetBestPlayers(int page);

    // Store work that must not hold the main thread (a rating save waits for its commit to reach
    // the disk). `work` runs on the store's worker thread with the worker's own connection to
    // the same store, one piece after the other in the order queued (so two saves of one account
    // are stored in that order); `done` runs on the main thread in a later frame, in the same
    // order, once its work has run. `work` touches nothing but the store it is handed and what
    // it shares with its `done`. A store opened on a caller's Store object has no second
    // connection: its work runs at once on the calling thread, its `done` still in a later frame.
    // At most WorkCapacity pieces wait; queuing more waits for room (logged).
    void Queue(std::function<void(ManageUserDataOnBd& store)> work, std::function<void()> done);
    // Pieces of work queued whose `done` has not run yet.
    std::size_t Queued() const { return worker_ ? worker_->Pending() : 0; }
    // Waits up to `limit` for the queued work, then runs the finished pieces' `done`; false
    // when some work is left.
    bool Finish(std::chrono::milliseconds limit);
    static constexpr std::size_t WorkCapacity = 4096;
    // How long the store's destruction waits for queued work before giving it up (logged).
    static constexpr std::chrono::milliseconds ShutdownWait{10'000};

    // The stored form of an account with the given creation order, for bulk loads that insert
    // documents themselves (in creation order, each order used once).
    static engine::docdb::Document StoredForm(const UserData& user, std::int64_t creationOrder);

public:
    ManageUserDataOnBd() = default;
    ~ManageUserDataOnBd() override;
    ManageUserDataOnBd(const ManageUserDataOnBd&) = delete;
    ManageUserDataOnBd& operator=(const ManageUserDataOnBd&) = delete;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Result<std::shared_ptr<engine::docdb::Collection>> Users();
    Result<std::optional<engine::docdb::Document>> FindById(const ObjectId& id);
    Result<std::optional<engine::docdb::Document>> FindOrderedById(const ObjectId& id);
    Result<std::int64_t> NextCreationOrder();
    Result<void> NumberUnorderedAccounts();
    Result<void> Insert(const UserData& user);
    // The rating write, conditional on the rating read when `expected` is given.
    Result<bool> WriteHonor(std::string_view id, std::optional<std::int32_t> expected, std::uint16_t honorValue);

    std::shared_ptr<engine::docdb::Store> store_;
    std::shared_ptr<engine::docdb::Collection> users_;
    engine::docdb::Error openError_{engine::docdb::ErrorCode::Closed, "the ranking store is not open"};
    // The next creation order this process hands out, at least: a guard for the database's
    // answer to "which is the last one".
    std::int64_t nextOrder_ = 0;

    // Where the worker's connection opens the store: the endpoint of the last Open by endpoint,
    // none after an Open on a caller's Store.
    std::optional<std::string> workerEndpoint_;
    // Waits for the queued work and lets the worker go; the finished pieces' `done` run only
    // when `runDone`.
    void StopWorker(std::chrono::milliseconds limit, bool runDone);
    // The worker's connection, made and used on the worker thread only.
    std::unique_ptr<ManageUserDataOnBd> workerStore_;
    std::unique_ptr<engine::docdb::Worker> worker_;
    // Pieces run at once (no worker) whose `done` waits for the next frame.
    std::vector<std::function<void()>> ranAtOnce_;
};
