/*
 * Validates names, filters, options and documents before a backend uses them, and shapes documents
 * so that "_id" comes first. Each check stops at the first problem and returns it as an
 * InvalidArgument error. The larger checks are built from the smaller ones, so a rule for field
 * paths holds alike for filters, sort keys and indexes. The Prepare functions check first and
 * reshape afterwards, and they leave the caller's document untouched.
 */
#include "engine/docdb/Rules.h"

#include <bson/bson.h>

#include <cstring>

namespace engine::docdb {
namespace {

constexpr std::size_t kMaxNameLength = 64;
constexpr std::size_t kMaxInValues = 10000;

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// `what` only words the message. The hyphen is allowed here but not in field paths or projected
// names, which use IsNameChar alone.
Result<void> CheckName(std::string_view name, std::string_view what) {
    if (name.empty() || name.size() > kMaxNameLength)
        return MakeError(ErrorCode::InvalidArgument, std::string(what) + " names are 1 to 64 characters");
    for (char c : name)
        if (!IsNameChar(c) && c != '-')
            return MakeError(ErrorCode::InvalidArgument,
                             std::string(what) + " names hold only letters, digits, '_' and '-'");
    return {};
}

Result<void> CheckDocument(const Document& doc) {
    if (!doc.Intact()) return MakeError(ErrorCode::InvalidArgument, "the document was not built whole");
    // Only top-level names are looked at; a name starting with '$' inside an embedded document
    // passes, and so does an empty name.
    for (const auto& key : doc.Keys())
        if (!key.empty() && key[0] == '$')
            return MakeError(ErrorCode::InvalidArgument, "top-level element names may not start with '$'");
    return {};
}

// The document with `id` as its first element and every other element but "_id" after it.
Document WithIdFirst(const Document& doc, const ObjectId& id) {
    Document out;
    out.AppendObjectId("_id", id);
    bson_iter_t it;
    // Elements are copied with their type and order kept. Each "_id" in the source is skipped, so
    // a repeated one goes too: {a:1, _id:X, b:2} becomes {_id:X, a:1, b:2}.
    if (bson_iter_init(&it, doc.Bson()))
        while (bson_iter_next(&it))
            if (std::strcmp(bson_iter_key(&it), "_id") != 0)
                bson_append_iter(out.MutableBson(), bson_iter_key(&it), static_cast<int>(bson_iter_key_len(&it)), &it);
    return out;
}

// A document whose first element is its only "_id".
bool IdIsFirst(const Document& doc) {
    bson_iter_t it;
    if (!bson_iter_init(&it, doc.Bson()) || !bson_iter_next(&it) || std::strcmp(bson_iter_key(&it), "_id") != 0)
        return false;
    // A second "_id" further on also gives false, which makes PrepareReplacement rebuild the
    // document with just one.
    while (bson_iter_next(&it))
        if (std::strcmp(bson_iter_key(&it), "_id") == 0) return false;
    return true;
}

}  // namespace

Result<void> CheckDatabaseName(std::string_view name) { return CheckName(name, "database"); }

Result<void> CheckCollectionName(std::string_view name) {
    // SQLite reserves this prefix for its own tables, and a collection's name serves as its
    // table's name.
    if (name.size() >= 7 && name.substr(0, 7) == "sqlite_")
        return MakeError(ErrorCode::InvalidArgument, "collection names may not start with \"sqlite_\"");
    return CheckName(name, "collection");
}

// Quotes and '$' are refused along with other punctuation. The SQLite counts paste field paths
// into SQL text between quotes, so widening the character set here would break those statements.
Result<void> CheckFieldPath(std::string_view path) {
    if (path.empty() || path.size() > 200)
        return MakeError(ErrorCode::InvalidArgument, "field paths are 1 to 200 characters");
    // True while the current element name has no character yet. A dot met in that state catches
    // ".a" and "a..b"; the test after the loop catches "a.".
    bool segmentStart = true;
    for (char c : path) {
        if (c == '.') {
            if (segmentStart) return MakeError(ErrorCode::InvalidArgument, "a field path has an empty element name");
            segmentStart = true;
            continue;
        }
        if (!IsNameChar(c)) return MakeError(ErrorCode::InvalidArgument, "field paths hold letters, digits, '_' and '.'");
        segmentStart = false;
    }
    if (segmentStart) return MakeError(ErrorCode::InvalidArgument, "a field path has an empty element name");
    return {};
}

Result<void> CheckFilter(const Filter& filter) {
    for (const auto& c : filter.Conditions()) {
        if (auto r = CheckFieldPath(c.Field); !r) return r;
        // Op::In is exempt from the one-value rule and may even have an empty list; its upper
        // bound is tested next.
        if (c.Operator != Op::In && c.Values.size() != 1)
            return MakeError(ErrorCode::InvalidArgument, "a comparison takes one value");
        if (c.Values.size() > kMaxInValues)
            return MakeError(ErrorCode::InvalidArgument, "a list condition takes at most 10000 values");
        for (const auto& v : c.Values) {
            auto t = v.Type();
            // Null is not among the refused types, so a condition may compare with null.
            if (t == ElementType::Document || t == ElementType::Array || t == ElementType::Other)
                return MakeError(ErrorCode::InvalidArgument,
                                 std::string("filters compare single values, not a ") + ToString(t));
        }
    }
    return {};
}

Result<void> CheckFields(const Fields& fields) {
    for (const auto& name : fields) {
        // The limit works out at 4 * 64 = 256 characters. A dot is not a name character, so a
        // nested path such as "a.b" is refused here although CheckFieldPath accepts it.
        if (name.empty() || name.size() > kMaxNameLength * 4)
            return MakeError(ErrorCode::InvalidArgument, "projected names are 1 to 256 characters");
        for (char c : name)
            if (!IsNameChar(c))
                return MakeError(ErrorCode::InvalidArgument, "projected names hold only letters, digits and '_'");
    }
    return {};
}

Result<void> CheckFindOptions(const FindOptions& options) {
    if (options.Skip < 0 || options.Limit < 0)
        return MakeError(ErrorCode::InvalidArgument, "skip and limit are 0 or more");
    for (const auto& key : options.Sort)
        if (auto r = CheckFieldPath(key.Field); !r) return r;
    return {};
}

Result<void> CheckIndexSpec(const IndexSpec& spec) {
    if (spec.Fields.empty() || spec.Fields.size() > 8)
        return MakeError(ErrorCode::InvalidArgument, "an index has 1 to 8 fields");
    for (const auto& f : spec.Fields)
        if (auto r = CheckFieldPath(f); !r) return r;
    // A count table covers one field. Whether stored values are numbers is not tested here: the
    // count triggers pass over those that are not.
    if (spec.Counted && (spec.Fields.size() != 1 || spec.Fields[0] == "_id"))
        return MakeError(ErrorCode::InvalidArgument, "a counted index has one numeric field");
    return {};
}

Result<void> CheckCollectionRequest(std::string_view name, const CollectionOptions& options) {
    if (auto r = CheckCollectionName(name); !r) return r;
    for (const auto& spec : options.Indexes)
        if (auto r = CheckIndexSpec(spec); !r) return r;
    return {};
}

// The document must pass CheckDocument before its "_id" is looked at. A missing "_id" gets a new
// random id, one of another type is refused, and the id is returned beside the document so that
// the caller need not read it back.
Result<Keyed> PrepareInsert(const Document& doc) {
    if (auto r = CheckDocument(doc); !r) return r.Err();
    auto type = doc.TypeOf("_id");
    if (!type) {
        ObjectId id = ObjectId::New();
        return Keyed{id, WithIdFirst(doc, id)};
    }
    if (*type != ElementType::ObjectId) return MakeError(ErrorCode::InvalidArgument, "a document's _id must be an ObjectId");
    ObjectId id = *doc.Id();
    // A document that already starts with "_id" is taken as it is, without rebuilding. Keys()
    // cannot be empty here, because "_id" was found above.
    if (doc.Keys().front() == "_id") return Keyed{id, doc};
    return Keyed{id, WithIdFirst(doc, id)};
}

Result<std::vector<Keyed>> PrepareInserts(const std::vector<Document>& docs) {
    std::vector<Keyed> prepared;
    prepared.reserve(docs.size());
    for (const auto& doc : docs) {
        auto keyed = PrepareInsert(doc);
        // One bad document refuses the whole batch, and since this function only prepares, that
        // happens before any of the batch is handed back for writing.
        if (!keyed) return keyed.Err();
        prepared.push_back(std::move(keyed).Value());
    }
    return prepared;
}

// A missing "_id" is fine here; PrepareReplacement fills in the stored one.
Result<void> CheckReplacement(const Document& replacement) {
    if (auto r = CheckDocument(replacement); !r) return r;
    auto type = replacement.TypeOf("_id");
    if (type && *type != ElementType::ObjectId)
        return MakeError(ErrorCode::InvalidArgument, "a document's _id must be an ObjectId");
    return {};
}

Result<Document> PrepareReplacement(const Document& replacement, const ObjectId& storedId) {
    if (auto r = CheckReplacement(replacement); !r) return r.Err();
    auto id = replacement.Id();
    if (id && *id != storedId)
        return MakeError(ErrorCode::InvalidArgument, "a replacement may not change the document's _id");
    // Returned unchanged only when a single "_id" leads. Otherwise the document is rebuilt with
    // storedId, which at this point equals the replacement's own id if it has one.
    if (id && IdIsFirst(replacement)) return replacement;
    return WithIdFirst(replacement, storedId);
}

}  // namespace engine::docdb
