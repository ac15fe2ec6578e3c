#pragma once
// The document store behind the game's ranking, guild and account stores: named collections
// of BSON documents in one database. Two backends give the same behaviour: an SQLite file per
// database in the data folder (the embedded default) and a MongoDB server.
//
// Every call blocks until the database has answered. Writes are acknowledged: an insert that
// returns successfully is stored (on disk, for the embedded store) and visible to the next
// lookup, unless a write group is open (see Store::BeginWriteGroup). One store is used from one
// thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/docdb/Document.h"
#include "engine/docdb/Filter.h"
#include "engine/docdb/ObjectId.h"
#include "engine/docdb/Result.h"

namespace engine::docdb {

// An index on one or more fields, for the filters and sorts that use them. A counted index
// (one numeric field) also answers "how many documents have a value above / below / equal to
// X" in logarithmic time in the embedded store.
struct IndexSpec {
    std::vector<std::string> Fields;
    bool Counted = false;
};

struct CollectionOptions {
    std::vector<IndexSpec> Indexes;
};

class Collection {
public:
    virtual ~Collection() = default;
    virtual const std::string& Name() const = 0;

    // The single matching document; empty when none matches; a MultipleMatches error when two
    // or more do. With `fields`, only the top-level elements of those names come back (and
    // "_id", always); only they are read and checked.
    virtual Result<std::optional<Document>> FindOne(const Filter& filter, const Fields& fields = {}) = 0;
    virtual Result<std::vector<Document>> Find(const Filter& filter, const FindOptions& options = {},
                                               const Fields& fields = {}) = 0;
    virtual Result<std::int64_t> Count(const Filter& filter) = 0;

    // Stores the document and answers its _id. A document without "_id" gets a new ObjectId
    // (put first); an "_id" that is not an ObjectId is an InvalidArgument error; an _id already
    // stored is a DuplicateKey error.
    virtual Result<ObjectId> InsertOne(const Document& doc) = 0;
    // In order, in one call. On a failure the embedded store keeps none of them; a MongoDB
    // server keeps those before the failing one.
    virtual Result<std::vector<ObjectId>> InsertMany(const std::vector<Document>& docs) = 0;

    // Replaces the first matching document (in the collection's order) whole and answers the
    // document as it was; empty, with nothing written, when none matches. The replacement keeps
    // the stored _id; giving it another _id is an InvalidArgument error.
    virtual Result<std::optional<Document>> FindOneAndReplace(const Filter& filter, const Document& replacement) = 0;
    // The same replacement without reading the old document back: true when one matched, false
    // (nothing written) when none did.
    virtual Result<bool> ReplaceOne(const Filter& filter, const Document& replacement) = 0;

    // Deletes the first matching document; false when none matches (not an error).
    virtual Result<bool> DeleteOne(const Filter& filter) = 0;
};

class Store {
public:
    virtual ~Store() = default;
    virtual const std::string& DatabaseName() const = 0;
    // The named collection, created when missing, with the given indexes made when missing.
    // Asking again for the same name gives the same collection.
    virtual Result<std::shared_ptr<Collection>> GetCollection(std::string_view name,
                                                              const CollectionOptions& options = {}) = 0;
    // Group commit. From BeginWriteGroup to CommitWriteGroup the writes to every collection of
    // the store share one transaction and one sync to disk: the store's own later calls see them
    // at once, but they are on disk, and may be confirmed to anyone, only once CommitWriteGroup
    // has succeeded. When it fails, or the store is closed first, every write of the group is
    // undone; a write that fails inside the group is undone alone. Beginning again while a group
    // is open keeps that group. A MongoDB server confirms each write on its own, so there the
    // group changes nothing.
    virtual Result<void> BeginWriteGroup() = 0;
    virtual Result<void> CommitWriteGroup() = 0;
    virtual bool WriteGroupOpen() const = 0;

    // Afterwards every call of the store and of its collections is a Closed error.
    virtual void Close() = 0;
};

// A "mongodb://" (or "mongodb+srv://") URI opens a MongoDB client (no server is contacted
// until the first call); anything else names the data folder, created when missing, holding
// the database file "<databaseName>.db". Database and collection names are letters, digits,
// '_' and '-'.
Result<std::unique_ptr<Store>> OpenStore(std::string_view uriOrFolder, std::string_view databaseName);

bool IsMongoUri(std::string_view text);

// Checks an embedded store's file (SQLite's integrity check, with the functions the store's
// indexes use, which the stock sqlite3 tool lacks): "ok", or the problems found, one a line.
// A NotFound error when the folder holds no such store; MongoDB stores are not checked here.
Result<std::string> CheckStore(std::string_view uriOrFolder, std::string_view databaseName);

}  // namespace engine::docdb
