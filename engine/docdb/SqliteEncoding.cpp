/*
 * Gives document values their SQL form from two sides: cv_field reads them out of stored BSON, and
 * Encode converts the values of a filter. Both sides share the blob helpers and must give
 * identical results, since one is compared with the other and expression indexes store what
 * cv_field returned. For counting, numbers become ordered 64-bit keys that cv_bucket cuts into
 * buckets. RegisterFunctions has to run on a connection before SQL there can call either function.
 */
#include "engine/docdb/SqliteEncoding.h"

#include <bson/bson.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/docdb/BsonStream.h"

namespace engine::docdb::sqlite {
namespace {

// Flipping this bit turns signed order into unsigned order, and back.
constexpr std::uint64_t kSignBit = 0x8000000000000000ull;
// 2^53: from here on, neighbouring integers can round to the same double.
constexpr double kTwo53 = 9007199254740992.0;

// Flipping the sign and writing the highest byte first makes bytewise order equal time order.
// After the type byte, -1 ms gives 7F FF ... FF, 0 gives 80 00 ... 00 and 1 gives 80 00 ... 01.
std::string DateBlob(std::int64_t ms) {
    std::uint64_t u = static_cast<std::uint64_t>(ms) ^ kSignBit;
    std::string out(9, '\0');
    out[0] = static_cast<char>(BSON_TYPE_DATE_TIME);
    for (int i = 0; i < 8; ++i) out[1 + i] = static_cast<char>((u >> (56 - 8 * i)) & 0xFF);
    return out;
}

// One type byte and 12 id bytes; the store's StoredId expects exactly these 13 when it reads a key
// back.
std::string ObjectIdBlob(const std::uint8_t* bytes) {
    std::string out(13, '\0');
    out[0] = static_cast<char>(BSON_TYPE_OID);
    std::memcpy(out.data() + 1, bytes, 12);
    return out;
}

std::string BoolBlob(bool b) {
    std::string out(2, '\0');
    out[0] = static_cast<char>(BSON_TYPE_BOOL);
    out[1] = b ? 1 : 0;
    return out;
}

std::string PrefixedBlob(std::uint8_t type, const std::uint8_t* data, std::size_t size) {
    std::string out(1 + size, '\0');
    out[0] = static_cast<char>(type);
    if (size) std::memcpy(out.data() + 1, data, size);
    return out;
}

std::string HexLiteral(std::uint8_t byte) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("X'") + digits[byte >> 4] + digits[byte & 15] + "'";
}

void ResultBlob(sqlite3_context* ctx, const std::string& blob) {
    // TRANSIENT makes SQLite copy the bytes, which is needed because callers pass temporaries.
    sqlite3_result_blob(ctx, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
}

// The element at a path; nullopt when the document is damaged before the element is reached,
// so that damage fails the statement instead of reading as a missing element.
std::optional<bool> FindElement(BsonReader& r, std::string_view path) {
    if (!r.Readable()) return std::nullopt;
    while (true) {
        // For "a.b" the first round finds "a" and steps into it, leaving "b" for the second.
        // Without a dot, substr takes the whole rest.
        const std::size_t dot = path.find('.');
        if (!r.Find(path.substr(0, dot))) {
            if (r.Damaged()) return std::nullopt;
            return false;
        }
        if (dot == std::string_view::npos) return true;
        // A plain value in the middle of a path means the element is missing, not that the
        // document is damaged.
        if (r.TypeCode() != bson_type::Document && r.TypeCode() != bson_type::Array) return false;
        r = r.Child();
        if (!r.Readable()) return std::nullopt;
        path.remove_prefix(dot + 1);
    }
}

// cv_field(doc, path)
void FieldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_value_blob(argv[0]));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(argv[0]));
    const auto* path = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    BsonReader r(data, size);
    const std::optional<bool> found =
        path ? FindElement(r, std::string_view(path, static_cast<std::size_t>(sqlite3_value_bytes(argv[1]))))
             : std::nullopt;
    if (!found) {
        sqlite3_result_error(ctx, "damaged document", -1);
        return;
    }
    // Missing and null give the same SQL value, so a filter for null matches both.
    if (!*found) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (r.TypeCode()) {
        case bson_type::Null: sqlite3_result_null(ctx); return;
        case bson_type::Int32: sqlite3_result_int64(ctx, r.Int32()); return;
        case bson_type::Int64: sqlite3_result_int64(ctx, r.Int64()); return;
        case bson_type::Double: sqlite3_result_double(ctx, r.Double()); return;
        case bson_type::String: {
            const std::string_view text = r.Text();
            sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            return;
        }
        case bson_type::Bool: ResultBlob(ctx, BoolBlob(r.Bool())); return;
        case bson_type::Date: ResultBlob(ctx, DateBlob(r.Date().Ms)); return;
        case bson_type::ObjectId: ResultBlob(ctx, ObjectIdBlob(r.Oid().Data().data())); return;
        case bson_type::Document:
        case bson_type::Array: {
            // The value: the element without its type byte and its name.
            const std::string_view value = r.ElementBytes().substr(2 + r.Key().size());
            // An element is its type byte, its name, a zero byte and its value, so for the name
            // "tags" 2 + 4 = 6 bytes were dropped. The embedded document's own bytes remain, as
            // Encode passes them.
            ResultBlob(ctx, PrefixedBlob(r.TypeCode(), reinterpret_cast<const std::uint8_t*>(value.data()), value.size()));
            return;
        }
        // Other kinds keep just the type byte: they sort by type, and two of the same type compare
        // equal.
        default: ResultBlob(ctx, PrefixedBlob(r.TypeCode(), nullptr, 0)); return;
    }
}

// cv_bucket(value, level)
void BucketFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d;
    switch (sqlite3_value_type(argv[0])) {
        // Integers beyond 2^53 may be rounded here and share a bucket with a neighbour;
        // ExactCountBound refuses bounds in that range.
        case SQLITE_INTEGER: d = static_cast<double>(sqlite3_value_int64(argv[0])); break;
        case SQLITE_FLOAT: d = sqlite3_value_double(argv[0]); break;
        default: sqlite3_result_null(ctx); return;
    }
    int level = sqlite3_value_int(argv[1]);
    // The level test also keeps the shift below at 56 bits or less; level 8 would shift a 64-bit
    // key by 64, which C++ leaves undefined.
    if (std::isnan(d) || level < 0 || level >= kCountLevels) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, StoredBucket(NumberKey(d) >> (8 * level), level));
}

}  // namespace

SqlValue Encode(const Value& v) {
    SqlValue out;
    switch (v.Type()) {
        case ElementType::Null: break;
        case ElementType::Int32: out.K = SqlValue::Kind::Integer; out.I = *v.Int32(); break;
        case ElementType::Int64: out.K = SqlValue::Kind::Integer; out.I = *v.Int64(); break;
        case ElementType::Double: out.K = SqlValue::Kind::Real; out.D = *v.Double(); break;
        case ElementType::String: out.K = SqlValue::Kind::Text; out.Bytes = *v.String(); break;
        case ElementType::Bool: out.K = SqlValue::Kind::Blob; out.Bytes = BoolBlob(*v.Bool()); break;
        case ElementType::Date: out.K = SqlValue::Kind::Blob; out.Bytes = DateBlob(v.Date()->Ms); break;
        case ElementType::ObjectId:
            out.K = SqlValue::Kind::Blob;
            out.Bytes = ObjectIdBlob(v.ObjectId()->Data().data());
            break;
        case ElementType::Document:
            out.K = SqlValue::Kind::Blob;
            out.Bytes = PrefixedBlob(BSON_TYPE_DOCUMENT, v.Document()->Data(), v.Document()->Size());
            break;
        case ElementType::Array:
            out.K = SqlValue::Kind::Blob;
            out.Bytes = PrefixedBlob(BSON_TYPE_ARRAY, v.Array()->Data(), v.Array()->Size());
            break;
        case ElementType::Other: break;
    }
    return out;
}

int Bind(sqlite3_stmt* stmt, int index, const SqlValue& v) {
    switch (v.K) {
        case SqlValue::Kind::Null: return sqlite3_bind_null(stmt, index);
        case SqlValue::Kind::Integer: return sqlite3_bind_int64(stmt, index, v.I);
        case SqlValue::Kind::Real: return sqlite3_bind_double(stmt, index, v.D);
        case SqlValue::Kind::Text:
            // data() of a std::string is not null even when it is empty, so an empty text is bound
            // as a text and not as NULL.
            return sqlite3_bind_text(stmt, index, v.Bytes.data(), static_cast<int>(v.Bytes.size()), SQLITE_TRANSIENT);
        case SqlValue::Kind::Blob:
            return sqlite3_bind_blob(stmt, index, v.Bytes.data(), static_cast<int>(v.Bytes.size()), SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
}

KindBounds BoundsOf(const Value& v) {
    switch (v.Type()) {
        case ElementType::Int32:
        case ElementType::Int64:
        case ElementType::Double: return {"", "''"};  // every text sorts above every number
        case ElementType::String: return {"''", "X''"};  // every BLOB sorts above every text
        case ElementType::Null: return {"", ""};
        default: {
            // Expects a value that Encode turns into a blob. A date has type byte 9, giving X'09'
            // and X'0A': every date blob is longer than X'09' and starts with it, so it lies
            // between them.
            auto type = static_cast<std::uint8_t>(Encode(v).Bytes[0]);
            return {HexLiteral(type), HexLiteral(static_cast<std::uint8_t>(type + 1))};
        }
    }
}

int RegisterFunctions(sqlite3* db) {
    // SQLite accepts a function in an index expression only when it is declared deterministic;
    // INNOCUOUS lets the schema call it even where schema code is restricted.
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_function_v2(db, "cv_field", 2, flags, nullptr, FieldFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_create_function_v2(db, "cv_bucket", 2, flags, nullptr, BucketFunction, nullptr, nullptr, nullptr);
}

// Setting the sign bit puts positive numbers in the upper half; inverting negative ones gives
// larger magnitudes smaller keys. So -1.0 becomes 400FFFFFFFFFFFFF, 0 becomes 8000000000000000 and
// 1.0 becomes BFF0000000000000.
std::uint64_t NumberKey(double d) {
    if (d == 0) d = 0.0;  // -0 and +0 are one value
    auto bits = std::bit_cast<std::uint64_t>(d);
    return (bits & kSignBit) ? ~bits : bits | kSignBit;
}

std::int64_t StoredBucket(std::uint64_t shiftedKey, int level) {
    // Level 0 uses all 64 bits, so the top bit is flipped to fit signed order, and the key of 0 is
    // stored as 0. Higher levels have at least 8 clear top bits and are positive as they are: at
    // level 7 the same key is 128.
    if (level == 0) return static_cast<std::int64_t>(shiftedKey ^ kSignBit);
    return static_cast<std::int64_t>(shiftedKey);
}

std::optional<double> ExactCountBound(const Value& bound) {
    if (auto p = bound.Int32()) return static_cast<double>(*p);
    if (auto p = bound.Int64()) {
        // 2^53 itself is refused because 2^53 + 1 rounds to the same double and would be counted
        // in its bucket.
        if (*p > -(1ll << 53) && *p < (1ll << 53)) return static_cast<double>(*p);
        return std::nullopt;
    }
    if (auto p = bound.Double()) {
        double d = *p;
        // Infinities are allowed, since no 64-bit integer rounds to one; NaN fails both tests.
        if (std::isinf(d) || (std::isfinite(d) && std::fabs(d) < kTwo53)) return d;
    }
    return std::nullopt;
}

}  // namespace engine::docdb::sqlite
