// The embedded store: one SQLite file per database, one table (seq, id, doc) per collection,
// where seq keeps the insertion order, id the encoded _id and doc the BSON document.

#include <filesystem>
#include <map>
#include <set>

#include "engine/docdb/Backends.h"
#include "engine/docdb/BsonBytes.h"
#include "engine/docdb/Rules.h"
#include "engine/docdb/SqliteCounts.h"
#include "engine/docdb/SqliteDb.h"
#include "engine/docdb/SqliteEncoding.h"
#include "engine/docdb/SqliteQuery.h"

namespace engine::docdb {
namespace {

using sqlite::Db;
using sqlite::Statement;
using sqlite::Transaction;

// Adds the quotes and escapes nothing; GetCollection passes a collection name through
// CheckCollectionRequest before it gets here.
std::string Quote(const std::string& name) { return "\"" + name + "\""; }

Result<Document> ReadDocument(sqlite3_stmt* stmt, int column, const std::string& collection, const Fields& fields) {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
    // With fields given, the projection works directly on the stored bytes. A failure on either
    // path is reported as damage in storage, not as a mistake of the caller.
    auto doc = fields.empty() ? Document::FromBytes(data, size) : ProjectBytes(data, size, fields);
    if (!doc) return MakeError(ErrorCode::Storage, "a stored document of " + collection + " is damaged");
    return doc;
}

// Runs a collection's operations as SQL on the shared connection. An operation checks its input
// first, then builds its SQL, takes the statement from the cache and holds it in a Statement while
// stepping. Single-statement inserts and deletes call BeforeWrite, the others open a Transaction.
// Because the connection is shared, a collection may outlive its store; after Close its operations
// return the Closed error.
class SqliteCollection final : public Collection {
public:
    SqliteCollection(std::shared_ptr<Db> db, std::string name) : db_(std::move(db)), name_(std::move(name)) {}

    const std::string& Name() const override { return name_; }

    // Makes the table, its indexes and its counts in one transaction, so a failure keeps none of
    // them. What exists already is left alone, so declaring a collection again is fine.
    Result<void> Declare(const CollectionOptions& options) {
        auto tx = Transaction::Begin(*db_, Transaction::Use::Writes);
        if (!tx) return tx.Err();
        // Asked inside the write transaction, so no other connection can create such a table
        // between this check and the CREATE below.
        if (auto r = RefuseNameInOtherCase(); !r) return r;
        // seq is SQLite's row id: an insert that leaves it out gets a number above the largest one
        // present, which gives the insertion order. UNIQUE on id adds the index that lookups by
        // _id use.
        std::string sql = "CREATE TABLE IF NOT EXISTS " + Quote(name_) +
                          "(seq INTEGER PRIMARY KEY, id BLOB NOT NULL UNIQUE, doc BLOB NOT NULL);\n";
        for (const auto& spec : options.Indexes) {
            if (spec.Fields.size() == 1 && spec.Fields[0] == "_id") continue;  // the key is indexed already
            std::string indexName = name_ + "$index";
            std::string columns;
            for (const auto& f : spec.Fields) {
                // The name is made from the fields, so the same fields in the same order find the
                // index that exists: "users" with a.b and c gives users$index$a.b$c.
                indexName += "$" + f;
                columns += (columns.empty() ? "" : ",") + sqlite::FieldExpression(f);
            }
            sql += "CREATE INDEX IF NOT EXISTS " + Quote(indexName) + " ON " + Quote(name_) + "(" + columns + ");\n";
        }
        if (auto r = db_->Exec(sql); !r) return r;
        // Runs after the table was made, because the counts are filled from its stored documents.
        for (const auto& spec : options.Indexes) {
            if (!spec.Counted) continue;
            if (auto r = sqlite::EnsureCounts(*db_, name_, spec.Fields[0]); !r) return r;
        }
        if (auto r = (*tx)->Commit(); !r) return r;
        // Marked after the commit, so that a failed declaration doesn't send Count to tables that
        // were rolled back.
        for (const auto& spec : options.Indexes)
            if (spec.Counted) counted_.insert(spec.Fields[0]);
        return {};
    }

    Result<std::optional<Document>> FindOne(const Filter& filter, const Fields& fields) override {
        if (auto r = Begin(filter); !r) return r.Err();
        if (auto r = CheckFields(fields); !r) return r.Err();
        sqlite::Where w = sqlite::BuildWhere(filter);
        // Two rows are enough to tell a single match from several, however many documents match.
        auto stmt = db_->Prepare("SELECT doc FROM " + Quote(name_) + " WHERE " + w.Sql + " LIMIT 2");
        if (!stmt) return stmt.Err();
        Statement s(*stmt);
        if (int rc = sqlite::BindAll(s.get(), w.Params); rc != SQLITE_OK) return db_->Fail("cannot bind a filter", rc);
        std::optional<Document> found;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            // Stops at the second row without decoding it.
            if (found) return MakeError(ErrorCode::MultipleMatches, "more than one document of " + name_ + " matches");
            auto doc = ReadDocument(s.get(), 0, name_, fields);
            if (!doc) return doc.Err();
            found = std::move(doc).Value();
        }
        // The loop also ends on an error, so anything but DONE is a failure and not the end of the
        // matches.
        if (rc != SQLITE_DONE) return db_->Fail("cannot read " + name_, rc);
        return found;
    }

    Result<std::vector<Document>> Find(const Filter& filter, const FindOptions& options, const Fields& fields) override {
        if (auto r = Begin(filter); !r) return r.Err();
        if (auto r = CheckFindOptions(options); !r) return r.Err();
        if (auto r = CheckFields(fields); !r) return r.Err();
        sqlite::Where w = sqlite::BuildWhere(filter);
        // Limit and skip are numbered after the filter's parameters: with two of those they are ?3
        // and ?4. As bound values they leave the text unchanged, so further pages reuse the cached
        // statement.
        std::string sql = "SELECT doc FROM " + Quote(name_) + " WHERE " + w.Sql + " " +
                          sqlite::BuildOrderBy(options.Sort) + " LIMIT ?" + std::to_string(w.Params.size() + 1) +
                          " OFFSET ?" + std::to_string(w.Params.size() + 2);
        auto stmt = db_->Prepare(sql);
        if (!stmt) return stmt.Err();
        Statement s(*stmt);
        if (int rc = sqlite::BindAll(s.get(), w.Params); rc != SQLITE_OK) return db_->Fail("cannot bind a filter", rc);
        int next = static_cast<int>(w.Params.size()) + 1;
        // SQLite reads a negative LIMIT as no limit, so a Limit of 0 returns the whole result.
        sqlite3_bind_int64(s.get(), next, options.Limit > 0 ? options.Limit : -1);
        sqlite3_bind_int64(s.get(), next + 1, options.Skip);
        std::vector<Document> out;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            auto doc = ReadDocument(s.get(), 0, name_, fields);
            if (!doc) return doc.Err();
            out.push_back(std::move(doc).Value());
        }
        if (rc != SQLITE_DONE) return db_->Fail("cannot read " + name_, rc);
        return out;
    }

    Result<std::int64_t> Count(const Filter& filter) override {
        if (auto r = Begin(filter); !r) return r.Err();
        if (filter.Conditions().size() == 1) {
            const auto& c = filter.Conditions()[0];
            // The buckets can answer a single comparison on a counted field with a bound that
            // ExactCountBound accepts. For n >= 5 with n counted they are used; n >= "x", a bound
            // of 2^53 or a second condition goes to the query below.
            if (c.Operator != Op::In && counted_.count(c.Field)) {
                if (auto bound = sqlite::ExactCountBound(c.Values[0]))
                    return sqlite::CountByBuckets(*db_, name_, c.Field, c.Operator, *bound);
            }
        }
        sqlite::Where w = sqlite::BuildWhere(filter);
        auto stmt = db_->Prepare("SELECT count(*) FROM " + Quote(name_) + " WHERE " + w.Sql);
        if (!stmt) return stmt.Err();
        Statement s(*stmt);
        if (int rc = sqlite::BindAll(s.get(), w.Params); rc != SQLITE_OK) return db_->Fail("cannot bind a filter", rc);
        int rc = sqlite3_step(s.get());
        // count(*) yields a row even when nothing matches, so any other code is a failure.
        if (rc != SQLITE_ROW) return db_->Fail("cannot count " + name_, rc);
        return static_cast<std::int64_t>(sqlite3_column_int64(s.get(), 0));
    }

    Result<ObjectId> InsertOne(const Document& doc) override {
        if (auto r = Begin(); !r) return r.Err();
        // Done before BeforeWrite, so a document refused here doesn't open the group's
        // transaction.
        auto keyed = PrepareInsert(doc);
        if (!keyed) return keyed.Err();
        // One INSERT needs no Transaction: outside a group SQLite commits it by itself, and a
        // failing statement undoes its own changes.
        if (auto r = db_->BeforeWrite(); !r) return r.Err();
        if (auto r = Insert(*keyed); !r) return r.Err();
        return keyed->Id;
    }

    Result<std::vector<ObjectId>> InsertMany(const std::vector<Document>& docs) override {
        if (auto r = Begin(); !r) return r.Err();
        // The whole list is prepared before the write lock is taken, so a refused document costs
        // no lock and leaves nothing written.
        auto keyed = PrepareInserts(docs);
        if (!keyed) return keyed.Err();
        const std::vector<Keyed>& prepared = *keyed;
        auto tx = Transaction::Begin(*db_, Transaction::Use::Writes);
        if (!tx) return tx.Err();
        std::vector<ObjectId> ids;
        ids.reserve(prepared.size());
        for (const auto& keyed : prepared) {
            // Returning here destroys tx uncommitted, which takes back the documents inserted so
            // far; inside a group that is the savepoint's part alone, and the group's earlier
            // writes stay.
            if (auto r = Insert(keyed); !r) return r.Err();
            ids.push_back(keyed.Id);
        }
        if (auto r = (*tx)->Commit(); !r) return r.Err();
        return ids;
    }

    Result<std::optional<Document>> FindOneAndReplace(const Filter& filter, const Document& replacement) override {
        std::optional<Document> old;
        // Replace fills old before it updates, but on an error that document is dropped and only
        // the error is returned. When nothing matches, old stays empty.
        auto replaced = Replace(filter, replacement, &old);
        if (!replaced) return replaced.Err();
        return old;
    }

    Result<bool> ReplaceOne(const Filter& filter, const Document& replacement) override {
        return Replace(filter, replacement, nullptr);
    }

    Result<bool> DeleteOne(const Filter& filter) override {
        if (auto r = Begin(filter); !r) return r.Err();
        if (auto r = db_->BeforeWrite(); !r) return r.Err();
        sqlite::Where w = sqlite::BuildWhere(filter);
        // The inner SELECT picks the match with the lowest seq, the earliest inserted; the filter
        // placed directly on the DELETE would remove every match.
        auto stmt = db_->Prepare("DELETE FROM " + Quote(name_) + " WHERE seq=(SELECT seq FROM " + Quote(name_) +
                                 " WHERE " + w.Sql + " ORDER BY seq LIMIT 1)");
        if (!stmt) return stmt.Err();
        Statement s(*stmt);
        if (int rc = sqlite::BindAll(s.get(), w.Params); rc != SQLITE_OK) return db_->Fail("cannot bind a filter", rc);
        if (int rc = sqlite3_step(s.get()); rc != SQLITE_DONE) return db_->Fail("cannot delete from " + name_, rc);
        // sqlite3_changes leaves out rows changed by triggers, so the upkeep of counts doesn't
        // affect it. It speaks of the latest write on the connection and has to be read before
        // another one runs.
        return sqlite3_changes(db_->Handle()) > 0;
    }

private:
    // SQLite's table names ignore case, collection names do not: "Users" and "users" would share
    // one table, and each collection would see the other's documents.
    Result<void> RefuseNameInOtherCase() {
        // The first comparison ignores case and the second doesn't. With "users" stored, asking
        // for "Users" returns a row and is refused, while asking for "users" returns none.
        auto stmt = db_->Prepare("SELECT name FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE AND name<>?1");
        if (!stmt) return stmt.Err();
        Statement s(*stmt);
        sqlite3_bind_text(s.get(), 1, name_.data(), static_cast<int>(name_.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s.get());
        if (rc == SQLITE_DONE) return {};
        if (rc != SQLITE_ROW) return db_->Fail("cannot read the schema", rc);
        return MakeError(ErrorCode::InvalidArgument,
                         "the collection " + name_ + " differs only in case from the stored collection " +
                             reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    }

    Result<void> Begin() {
        if (auto r = db_->CheckOpen(); !r) return r;
        // The start of an operation is the place to trim: no Statement is alive yet, and trimming
        // later would finalize one in use.
        db_->TrimCache();
        return {};
    }
    Result<void> Begin(const Filter& filter) {
        if (auto r = Begin(); !r) return r;
        return CheckFilter(filter);
    }

    // Replaces the first match; with `old`, reads the document it replaces into it. False when
    // nothing matched.
    Result<bool> Replace(const Filter& filter, const Document& replacement, std::optional<Document>* old) {
        // Filter and replacement are checked before the transaction begins, so bad input takes no
        // write lock.
        if (auto r = Begin(filter); !r) return r.Err();
        if (auto r = CheckReplacement(replacement); !r) return r.Err();
        // One write: the lookup before it only reads.
        auto tx = Transaction::Begin(*db_, Transaction::Use::OneWrite);
        if (!tx) return tx.Err();
        // These two carry the match out of the block below; leaving the block resets the lookup
        // statement before the update starts.
        std::int64_t seq = 0;
        ObjectId storedId;
        {
            sqlite::Where w = sqlite::BuildWhere(filter);
            // The document is the last column: without it SQLite reads no byte of it.
            auto stmt = db_->Prepare(std::string("SELECT seq, id") + (old ? ", doc" : "") + " FROM " + Quote(name_) +
                                     " WHERE " + w.Sql + " ORDER BY seq LIMIT 1");
            if (!stmt) return stmt.Err();
            Statement s(*stmt);
            if (int rc = sqlite::BindAll(s.get(), w.Params); rc != SQLITE_OK)
                return db_->Fail("cannot bind a filter", rc);
            int rc = sqlite3_step(s.get());
            // tx is left uncommitted: an own transaction has changed nothing and is rolled back, a
            // joined one leaves the group as it was.
            if (rc == SQLITE_DONE) return false;
            if (rc != SQLITE_ROW) return db_->Fail("cannot read " + name_, rc);
            seq = sqlite3_column_int64(s.get(), 0);
            auto id = StoredId(s.get(), 1);
            if (!id) return id.Err();
            storedId = *id;
            if (old) {
                auto doc = ReadDocument(s.get(), 2, name_, {});
                if (!doc) return doc.Err();
                *old = std::move(doc).Value();
            }
        }
        // The UPDATE sets doc and leaves the id column alone, so the key stored there is handed
        // over together with the new document.
        auto next = PrepareReplacement(replacement, storedId);
        if (!next) return next.Err();
        {
            // Addressing the row by seq changes exactly the match found above, and the document
            // keeps its place in the insertion order.
            auto stmt = db_->Prepare("UPDATE " + Quote(name_) + " SET doc=?1 WHERE seq=?2");
            if (!stmt) return stmt.Err();
            Statement s(*stmt);
            // STATIC means SQLite doesn't copy the bytes; next is declared outside this block and
            // so outlives the statement.
            sqlite3_bind_blob(s.get(), 1, next->Data(), static_cast<int>(next->Size()), SQLITE_STATIC);
            sqlite3_bind_int64(s.get(), 2, seq);
            if (int rc = sqlite3_step(s.get()); rc != SQLITE_DONE) return db_->Fail("cannot replace in " + name_, rc);
        }
        if (auto r = (*tx)->Commit(); !r) return r.Err();
        return true;
    }

    // Expects the caller to have called BeforeWrite or begun a Transaction, as it does neither.
    // InsertOne and InsertMany share it.
    Result<void> Insert(const Keyed& keyed) {
        auto stmt = db_->Prepare("INSERT INTO " + Quote(name_) + "(id, doc) VALUES(?1, ?2)");
        if (!stmt) return stmt.Err();
        Statement s(*stmt);
        sqlite::Bind(s.get(), 1, sqlite::Encode(Value(keyed.Id)));
        // Bound without a copy, so keyed has to stay unchanged until the statement is reset on
        // return. The key above is a temporary, which Bind has SQLite copy.
        sqlite3_bind_blob(s.get(), 2, keyed.Doc.Data(), static_cast<int>(keyed.Doc.Size()), SQLITE_STATIC);
        int rc = sqlite3_step(s.get());
        if (rc == SQLITE_DONE) return {};
        Error e = db_->Fail("cannot insert into " + name_, rc);
        // SQLite's message would name the table and column; seq is assigned by SQLite, so the key
        // that clashes is the _id.
        if (e.Code == ErrorCode::DuplicateKey) e.Message = "a document of " + name_ + " with that _id is stored already";
        return e;
    }

    // The reverse of ObjectIdBlob: checks for 13 bytes, skips the type byte and copies the other
    // 12. A key of another length is reported as damage.
    Result<ObjectId> StoredId(sqlite3_stmt* stmt, int column) {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, column));
        if (sqlite3_column_bytes(stmt, column) != 13 || !data)
            return MakeError(ErrorCode::Storage, "a stored key of " + name_ + " is damaged");
        ObjectId::Bytes bytes;
        std::copy(data + 1, data + 13, bytes.begin());
        return ObjectId(bytes);
    }

    std::shared_ptr<Db> db_;
    std::string name_;
    // Fields whose counts this object has declared. A field missing here is counted by the
    // ordinary query, with the same result but more reading.
    std::set<std::string> counted_;
};

// Hands out the collections of one database file and passes write groups on to the shared Db. A
// group therefore covers the writes of all collections of this store, not those of one collection.
class SqliteStore final : public Store {
public:
    SqliteStore(std::shared_ptr<Db> db, std::string name) : db_(std::move(db)), name_(std::move(name)) {}
    // Closes explicitly, because collections still held elsewhere keep the Db object alive, and
    // the file would stay open with it.
    ~SqliteStore() override { Close(); }

    const std::string& DatabaseName() const override { return name_; }

    Result<std::shared_ptr<Collection>> GetCollection(std::string_view name, const CollectionOptions& options) override {
        if (auto r = db_->CheckOpen(); !r) return r.Err();
        if (auto r = CheckCollectionRequest(name, options); !r) return r.Err();
        // Declare doesn't go through Begin, so the cache is trimmed here, before a statement is in
        // use.
        db_->TrimCache();
        std::string key(name);
        // A collection asked for again gets the same object, so the counted fields of earlier
        // calls stay known.
        auto it = collections_.find(key);
        std::shared_ptr<SqliteCollection> c =
            it != collections_.end() ? it->second : std::make_shared<SqliteCollection>(db_, key);
        if (auto r = c->Declare(options); !r) return r.Err();
        // Stored after Declare succeeded, so a new collection whose declaration failed isn't
        // remembered.
        collections_[key] = c;
        return std::shared_ptr<Collection>(c);
    }

    Result<void> BeginWriteGroup() override {
        if (auto r = db_->CheckOpen(); !r) return r;
        // Arming takes no lock; the transaction starts with the first write, so a group that just
        // reads doesn't hold up other writers.
        db_->ArmGroup();
        return {};
    }
    Result<void> CommitWriteGroup() override { return db_->CommitGroup(); }
    bool WriteGroupOpen() const override { return db_->GroupArmed(); }

    void Close() override { db_->Close(); }

private:
    std::shared_ptr<Db> db_;
    std::string name_;
    // Keyed by the exact name, so "Users" and "users" are two entries here; Declare refuses the
    // second one.
    std::map<std::string, std::shared_ptr<SqliteCollection>> collections_;
};

}  // namespace

Result<std::string> CheckSqliteStore(const std::string& folder, std::string_view databaseName) {
    // The name becomes part of a file name below, so it is checked first.
    if (auto r = CheckDatabaseName(databaseName); !r) return r.Err();
    namespace fs = std::filesystem;
    std::string path = (fs::path(folder) / (std::string(databaseName) + ".db")).string();
    std::error_code ec;
    // Db::Open would create a missing file, and an empty database passes the integrity check, so
    // without this test a wrong name would be reported as a sound store.
    if (!fs::is_regular_file(path, ec)) return MakeError(ErrorCode::NotFound, "there is no store file " + path);
    auto db = Db::Open(path);
    if (!db) return db.Err();
    return (*db)->CheckIntegrity();
}

Result<std::unique_ptr<Store>> OpenSqliteStore(const std::string& folder, std::string_view databaseName) {
    if (auto r = CheckDatabaseName(databaseName); !r) return r.Err();
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories also returns false when the folder exists already, so its result says
    // little; the error code and a look at the path decide instead.
    if (ec || !fs::is_directory(folder, ec))
        return MakeError(ErrorCode::Storage, "the data folder " + folder + " cannot be made or is not a folder");
    // Folder "data" and database "shop" give data/shop.db, built the same way as in
    // CheckSqliteStore so that both reach the same file.
    std::string path = (fs::path(folder) / (std::string(databaseName) + ".db")).string();
    auto db = Db::Open(path);
    if (!db) return db.Err();
    return std::unique_ptr<Store>(new SqliteStore(std::move(db).Value(), std::string(databaseName)));
}

}  // namespace engine::docdb
