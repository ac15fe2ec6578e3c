// The MongoDB backend, on libmongoc: the same collections, filters and answers as the embedded
// store, with the same database and collection names.

#include <mongoc/mongoc.h>

#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/docdb/Backends.h"
#include "engine/docdb/Rules.h"

namespace engine::docdb {
namespace {

// Blocking the main thread for the driver's default of 30 s is not acceptable for a game
// server; a URI may still set its own values.
constexpr std::int32_t kDefaultServerSelectionMs = 5000;
constexpr std::int32_t kDefaultConnectMs = 5000;
// MongoError turns the first two server codes into error kinds of their own; EnsureIndexes
// tolerates the last two.
constexpr std::uint32_t kDuplicateKey = 11000;
constexpr std::uint32_t kImmutableField = 66;
constexpr std::uint32_t kIndexOptionsConflict = 85;
constexpr std::uint32_t kIndexKeySpecsConflict = 86;

// The driver's own warnings go to the game's log; its chatter below warnings is dropped.
void ForwardDriverLog(mongoc_log_level_t level, const char* domain, const char* message, void*) {
    // Driver levels grow as severity falls, so errors and critical messages lie below WARNING and
    // end up in the else branch.
    if (level > MONGOC_LOG_LEVEL_WARNING) return;
    std::string line = std::string(domain) + ": " + message;
    if (level == MONGOC_LOG_LEVEL_WARNING)
        engine::Log::Warning(line);
    else
        engine::Log::Error(line);
}

// The domain is tested before the code, because a code only has its server meaning when the server
// sent it; a failed connection is Unavailable whatever its number. Whatever fits no case stays
// Storage.
Error MongoError(const bson_error_t& e, const std::string& what) {
    ErrorCode code = ErrorCode::Storage;
    if (e.domain == MONGOC_ERROR_SERVER_SELECTION || e.domain == MONGOC_ERROR_STREAM)
        code = ErrorCode::Unavailable;
    else if (e.code == kDuplicateKey)
        code = ErrorCode::DuplicateKey;
    else if (e.code == kImmutableField)
        code = ErrorCode::InvalidArgument;
    return MakeError(code, what + ": " + e.message);
}

// Fields a and b give {"projection": {"a": 1, "b": 1}}, and the server adds "_id" by itself. An
// empty list must add nothing, since that is how a caller asks for whole documents.
void AppendProjection(Document& opts, const Fields& fields) {
    if (fields.empty()) return;
    Document projection;
    for (const auto& name : fields) projection.AppendInt32(name, 1);
    opts.AppendDocument("projection", projection);
}

const char* OperatorName(Op op) {
    switch (op) {
        case Op::Eq: return "$eq";
        case Op::In: return "$in";
        case Op::Gt: return "$gt";
        case Op::Gte: return "$gte";
        case Op::Lt: return "$lt";
        case Op::Lte: return "$lte";
    }
    // Reached only by a value outside the enum.
    return "$eq";
}

// A condition "level at least 5" becomes {"level": {"$gte": 5}}. Equality is spelled out as "$eq"
// too, so that a document given as the value is compared as a value and not read as a set of
// operators. Values[0] exists for the operators other than In, because Filter gives each of them
// exactly one value.
Document ConditionDocument(const Condition& c) {
    Document ops;
    if (c.Operator == Op::In) {
        Array list;
        for (const auto& v : c.Values) list.Add(v);
        ops.AppendArray("$in", list);
    } else {
        ops.Append(OperatorName(c.Operator), c.Values[0]);
    }
    Document out;
    out.AppendDocument(c.Field, ops);
    return out;
}

// No condition gives {}, which matches everything, and a single one is sent bare. Several go into
// an "$and" array, so two conditions on one field both survive: level from 5 to below 10 becomes
// {"$and": [{"level": {"$gte": 5}}, {"level": {"$lt": 10}}]}, where merging them would repeat the
// key "level".
Document FilterDocument(const Filter& filter) {
    const auto& conditions = filter.Conditions();
    if (conditions.empty()) return Document();
    if (conditions.size() == 1) return ConditionDocument(conditions[0]);
    Array all;
    for (const auto& c : conditions) all.Add(ConditionDocument(c));
    Document out;
    out.AppendArray("$and", all);
    return out;
}

// One connection shared by a store and its collections. Close leaves Handle null, which makes a
// second Close harmless and is what the other classes test to answer Closed. A mongoc_client_t
// serves one thread at a time, so calls on a store and its collections must not overlap.
struct Client {
    mongoc_client_t* Handle = nullptr;
    ~Client() { Close(); }
    void Close() {
        if (Handle) mongoc_client_destroy(Handle);
        Handle = nullptr;
    }
};

// A collection handle for one call.
class CollectionHandle {
public:
    // Needs an open client, so callers make the handle after Begin has succeeded.
    CollectionHandle(mongoc_client_t* client, const std::string& db, const std::string& name)
        : c_(mongoc_client_get_collection(client, db.c_str(), name.c_str())) {}
    ~CollectionHandle() { mongoc_collection_destroy(c_); }
    // A copy would destroy the same handle twice.
    CollectionHandle(const CollectionHandle&) = delete;
    CollectionHandle& operator=(const CollectionHandle&) = delete;
    mongoc_collection_t* get() const { return c_; }

private:
    mongoc_collection_t* c_;
};

// A reply document that is destroyed with its scope.
struct Reply {
    // The initial value owns no heap memory, so the driver may overwrite it, and the destructor
    // can run whether or not a reply was written.
    bson_t b = BSON_INITIALIZER;
    ~Reply() { bson_destroy(&b); }
};

// Each operation checks its arguments, passes Begin, builds its BSON, calls the driver and turns a
// failure into an Error. The shared Client keeps the struct alive after the store is gone, not the
// connection: calls made then answer Closed.
class MongoCollection final : public Collection {
public:
    MongoCollection(std::shared_ptr<Client> client, std::string db, std::string name)
        : client_(std::move(client)), db_(std::move(db)), name_(std::move(name)) {}

    const std::string& Name() const override { return name_; }

    // Only queues the indexes, without contacting the server; specs add up over repeated calls
    // until EnsureIndexes sends them. An index on "_id" alone is left out because the server makes
    // that one itself, while a compound index containing "_id" is kept.
    void Declare(const CollectionOptions& options) {
        for (const auto& spec : options.Indexes)
            if (!(spec.Fields.size() == 1 && spec.Fields[0] == "_id")) pendingIndexes_.push_back(spec);
    }

    Result<std::optional<Document>> FindOne(const Filter& filter, const Fields& fields) override {
        if (auto r = CheckFields(fields); !r) return r.Err();
        Document opts;
        // Two documents are enough to tell a single match from several without reading them all:
        // none gives nullopt, one is the answer, two give MultipleMatches.
        opts.AppendInt64("limit", 2);
        AppendProjection(opts, fields);
        auto found = Query(filter, opts);
        if (!found) return found.Err();
        if (found->size() > 1) return MakeError(ErrorCode::MultipleMatches, "more than one document of " + name_ + " matches");
        if (found->empty()) return std::optional<Document>();
        return std::optional<Document>(std::move(found->front()));
    }

    Result<std::vector<Document>> Find(const Filter& filter, const FindOptions& options, const Fields& fields) override {
        if (auto r = CheckFindOptions(options); !r) return r.Err();
        if (auto r = CheckFields(fields); !r) return r.Err();
        Document opts;
        if (!options.Sort.empty()) {
            Document sort;
            // The server ranks sort keys by their order in the document, so they are appended as
            // listed: a descending, then b ascending, becomes {"a": -1, "b": 1}.
            for (const auto& key : options.Sort) sort.AppendInt32(key.Field, key.Order == SortOrder::Descending ? -1 : 1);
            opts.AppendDocument("sort", sort);
        }
        // Zero means unset for both skip and limit, so neither is sent then.
        if (options.Skip > 0) opts.AppendInt64("skip", options.Skip);
        if (options.Limit > 0) opts.AppendInt64("limit", options.Limit);
        AppendProjection(opts, fields);
        return Query(filter, opts);
    }

    Result<std::int64_t> Count(const Filter& filter) override {
        if (auto r = Begin(filter); !r) return r.Err();
        Document query = FilterDocument(filter);
        CollectionHandle c(client_->Handle, db_, name_);
        bson_error_t error;
        std::int64_t n = mongoc_collection_count_documents(c.get(), query.Bson(), nullptr, nullptr, nullptr, &error);
        // The driver signals failure with a negative count; zero is a valid answer.
        if (n < 0) return MongoError(error, "cannot count " + name_);
        return n;
    }

    // The document is prepared before Begin, so a refused one never reaches the server. The id
    // returned comes from that preparation, not from the server's reply.
    Result<ObjectId> InsertOne(const Document& doc) override {
        auto keyed = PrepareInsert(doc);
        if (!keyed) return keyed.Err();
        if (auto r = Begin(); !r) return r.Err();
        CollectionHandle c(client_->Handle, db_, name_);
        bson_error_t error;
        if (!mongoc_collection_insert_one(c.get(), keyed->Doc.Bson(), nullptr, nullptr, &error))
            return MongoError(error, "cannot insert into " + name_);
        return keyed->Id;
    }

    Result<std::vector<ObjectId>> InsertMany(const std::vector<Document>& docs) override {
        auto keyed = PrepareInserts(docs);
        if (!keyed) return keyed.Err();
        const std::vector<Keyed>& prepared = *keyed;
        if (auto r = Begin(); !r) return r.Err();
        std::vector<ObjectId> ids;
        // An empty list succeeds without an insert, but only after Begin, so a closed store is
        // still reported and pending indexes are still made.
        if (prepared.empty()) return ids;
        // A plain array: bson_t's alignment attribute does not survive as a template argument.
        auto** bsons = static_cast<const bson_t**>(bson_malloc(prepared.size() * sizeof(const bson_t*)));
        for (std::size_t i = 0; i < prepared.size(); ++i) {
            // Borrowed pointers: prepared must outlive the insert call.
            bsons[i] = prepared[i].Doc.Bson();
            ids.push_back(prepared[i].Id);
        }
        CollectionHandle c(client_->Handle, db_, name_);
        bson_error_t error;
        Reply reply;
        // Inserts are ordered by default: the server stops at the first failure, and the documents
        // before it stay stored although the caller gets only an error.
        bool ok = mongoc_collection_insert_many(c.get(), bsons, prepared.size(), nullptr, &reply.b, &error);
        // Freed before the result is tested, so both paths release it.
        bson_free(bsons);
        if (!ok) return MongoError(error, "cannot insert into " + name_);
        return ids;
    }

    // Answers with the document as it was before the replacement, which is the driver's default,
    // or nullopt when nothing matched. No upsert is asked for, so a miss stores nothing.
    Result<std::optional<Document>> FindOneAndReplace(const Filter& filter, const Document& replacement) override {
        if (auto r = CheckReplacement(replacement); !r) return r.Err();
        if (auto r = Begin(filter); !r) return r.Err();
        Document query = FilterDocument(filter);
        CollectionHandle c(client_->Handle, db_, name_);
        mongoc_find_and_modify_opts_t* opts = mongoc_find_and_modify_opts_new();
        mongoc_find_and_modify_opts_set_update(opts, replacement.Bson());
        bson_error_t error;
        Reply reply;
        bool ok = mongoc_collection_find_and_modify_with_opts(c.get(), query.Bson(), opts, &reply.b, &error);
        mongoc_find_and_modify_opts_destroy(opts);
        if (!ok) return MongoError(error, "cannot replace in " + name_);
        bson_iter_t it;
        if (!bson_iter_init_find(&it, &reply.b, "value") || BSON_ITER_HOLDS_NULL(&it)) return std::optional<Document>();
        if (!BSON_ITER_HOLDS_DOCUMENT(&it)) return MakeError(ErrorCode::Storage, "an unexpected reply from the server");
        std::uint32_t len = 0;
        const std::uint8_t* data = nullptr;
        bson_iter_document(&it, &len, &data);
        // data points into the reply, which dies with this scope; FromBytes makes the copy that is
        // returned.
        auto doc = Document::FromBytes(data, len);
        if (!doc) return MakeError(ErrorCode::Storage, "an unexpected reply from the server");
        return std::optional<Document>(std::move(doc).Value());
    }

    Result<bool> ReplaceOne(const Filter& filter, const Document& replacement) override {
        if (auto r = CheckReplacement(replacement); !r) return r.Err();
        if (auto r = Begin(filter); !r) return r.Err();
        Document query = FilterDocument(filter);
        CollectionHandle c(client_->Handle, db_, name_);
        bson_error_t error;
        Reply reply;
        if (!mongoc_collection_replace_one(c.get(), query.Bson(), replacement.Bson(), nullptr, &reply.b, &error))
            return MongoError(error, "cannot replace in " + name_);
        bson_iter_t it;
        // The matched count is used, not the modified one: replacing a document with identical
        // content still answers true.
        if (bson_iter_init_find(&it, &reply.b, "matchedCount") && BSON_ITER_HOLDS_NUMBER(&it))
            return bson_iter_as_int64(&it) > 0;
        return MakeError(ErrorCode::Storage, "an unexpected reply from the server");
    }

    // Removes at most one document even if several match; false means none did.
    Result<bool> DeleteOne(const Filter& filter) override {
        if (auto r = Begin(filter); !r) return r.Err();
        Document query = FilterDocument(filter);
        CollectionHandle c(client_->Handle, db_, name_);
        bson_error_t error;
        Reply reply;
        if (!mongoc_collection_delete_one(c.get(), query.Bson(), nullptr, &reply.b, &error))
            return MongoError(error, "cannot delete from " + name_);
        bson_iter_t it;
        if (bson_iter_init_find(&it, &reply.b, "deletedCount") && BSON_ITER_HOLDS_NUMBER(&it))
            return bson_iter_as_int64(&it) > 0;
        return MakeError(ErrorCode::Storage, "an unexpected reply from the server");
    }

private:
    // Every call to the server passes here first. The handle is tested before EnsureIndexes, which
    // uses it.
    Result<void> Begin() {
        if (!client_->Handle) return MakeError(ErrorCode::Closed, "the store is closed");
        return EnsureIndexes();
    }
    // The filter is checked first, so a bad one is reported without any traffic, even on a closed
    // store.
    Result<void> Begin(const Filter& filter) {
        if (auto r = CheckFilter(filter); !r) return r;
        return Begin();
    }

    // The declared indexes are made with the first call that reaches the server.
    Result<void> EnsureIndexes() {
        if (pendingIndexes_.empty()) return {};
        Array indexes;
        for (const auto& spec : pendingIndexes_) {
            Document keys;
            for (const auto& f : spec.Fields) keys.AppendInt32(f, 1);
            // The driver derives the name from the keys, so fields a and b give "a_1_b_1". The
            // string is the caller's to free.
            char* indexName = mongoc_collection_keys_to_index_string(keys.Bson());
            Document index;
            index.AppendDocument("key", keys);
            index.AppendString("name", indexName ? indexName : "");
            bson_free(indexName);
            indexes.Add(index);
        }
        Document command;
        // The server takes the first element as the command's name, so this must be appended
        // before "indexes".
        command.AppendString("createIndexes", name_);
        command.AppendArray("indexes", indexes);
        bson_error_t error;
        Reply reply;
        bool ok = mongoc_client_write_command_with_opts(client_->Handle, db_.c_str(), command.Bson(), nullptr, &reply.b,
                                                        &error);
        // An index already made under another name or with other options serves as well.
        if (!ok && error.code != kIndexOptionsConflict && error.code != kIndexKeySpecsConflict)
            return MongoError(error, "cannot make the indexes of " + name_);
        // Reached after success or a tolerated conflict. Any other failure returns earlier with
        // the list intact, so the next call sends it again.
        pendingIndexes_.clear();
        return {};
    }

    // Shared by FindOne and Find. The driver sends the query with the first mongoc_cursor_next, so
    // a failure shows up on the cursor and not when it is made.
    Result<std::vector<Document>> Query(const Filter& filter, const Document& opts) {
        if (auto r = Begin(filter); !r) return r.Err();
        Document query = FilterDocument(filter);
        CollectionHandle c(client_->Handle, db_, name_);
        mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(c.get(), query.Bson(), opts.Bson(), nullptr);
        std::vector<Document> out;
        // Belongs to the cursor and is valid only until the next step, hence the copy that each
        // Document adopts.
        const bson_t* doc = nullptr;
        while (mongoc_cursor_next(cursor, &doc)) out.push_back(Document::Adopt(bson_copy(doc)));
        bson_error_t error;
        // The loop ends the same way at the last document and on a failure, so the cursor must be
        // asked, and before it is destroyed. Documents read before a failure are dropped.
        bool failed = mongoc_cursor_error(cursor, &error);
        mongoc_cursor_destroy(cursor);
        if (failed) return MongoError(error, "cannot read " + name_);
        return out;
    }

    std::shared_ptr<Client> client_;
    std::string db_;
    std::string name_;
    std::vector<IndexSpec> pendingIndexes_;
};

class MongoStore final : public Store {
public:
    MongoStore(std::shared_ptr<Client> client, std::string name) : client_(std::move(client)), name_(std::move(name)) {}
    ~MongoStore() override { Close(); }

    const std::string& DatabaseName() const override { return name_; }

    Result<std::shared_ptr<Collection>> GetCollection(std::string_view name, const CollectionOptions& options) override {
        if (!client_->Handle) return MakeError(ErrorCode::Closed, "the store is closed");
        if (auto r = CheckCollectionRequest(name, options); !r) return r.Err();
        std::string key(name);
        // One object per name, so repeated requests share a single list of pending indexes. The
        // request is checked earlier, so a refused name leaves no empty entry in the map.
        auto& c = collections_[key];
        if (!c) c = std::make_shared<MongoCollection>(client_, name_, key);
        c->Declare(options);
        return std::shared_ptr<Collection>(c);
    }

    // The server confirms every write before its call returns: a group has nothing to wait for.
    Result<void> BeginWriteGroup() override {
        if (!client_->Handle) return MakeError(ErrorCode::Closed, "the store is closed");
        // The group is only this flag: no server transaction begins, and each write takes effect
        // on its own.
        groupOpen_ = true;
        return {};
    }
    Result<void> CommitWriteGroup() override {
        // Cleared before the closed test, so a group does not stay open on a closed store.
        groupOpen_ = false;
        if (!client_->Handle) return MakeError(ErrorCode::Closed, "the store is closed");
        return {};
    }
    bool WriteGroupOpen() const override { return groupOpen_; }

    // Closes the connection for the collections already handed out as well, since they share the
    // Client.
    void Close() override { client_->Close(); }

private:
    bool groupOpen_ = false;
    std::shared_ptr<Client> client_;
    std::string name_;
    std::map<std::string, std::shared_ptr<MongoCollection>> collections_;
};

}  // namespace

// Making the client does not contact the server, so an unreachable one is reported by the first
// call on a collection and not here.
Result<std::unique_ptr<Store>> OpenMongoStore(const std::string& uriText, std::string_view databaseName) {
    if (auto r = CheckDatabaseName(databaseName); !r) return r.Err();
    static std::once_flag once;
    std::call_once(once, [] {
        // libmongoc must be initialised once per process before its other functions are used; the
        // log handler is process-wide too.
        mongoc_init();
        mongoc_log_set_handler(ForwardDriverLog, nullptr);
    });

    bson_error_t error;
    mongoc_uri_t* uri = mongoc_uri_new_with_error(uriText.c_str(), &error);
    // The URI may hold a password: it is never repeated in a message.
    if (!uri) return MakeError(ErrorCode::InvalidArgument, "the MongoDB URI is not valid");
    if (!mongoc_uri_has_option(uri, MONGOC_URI_SERVERSELECTIONTIMEOUTMS))
        mongoc_uri_set_option_as_int32(uri, MONGOC_URI_SERVERSELECTIONTIMEOUTMS, kDefaultServerSelectionMs);
    if (!mongoc_uri_has_option(uri, MONGOC_URI_CONNECTTIMEOUTMS))
        mongoc_uri_set_option_as_int32(uri, MONGOC_URI_CONNECTTIMEOUTMS, kDefaultConnectMs);
    auto client = std::make_shared<Client>();
    client->Handle = mongoc_client_new_from_uri_with_error(uri, &error);
    // The client keeps its own copy of the URI, so this one is released whether or not the client
    // was made.
    mongoc_uri_destroy(uri);
    if (!client->Handle) return MakeError(ErrorCode::InvalidArgument, "cannot make a MongoDB client from the URI");
    // Version 2 passes on the server's own error codes, which MongoError and EnsureIndexes
    // compare.
    mongoc_client_set_error_api(client->Handle, MONGOC_ERROR_API_VERSION_2);
    return std::unique_ptr<Store>(new MongoStore(std::move(client), std::string(databaseName)));
}

}  // namespace engine::docdb
