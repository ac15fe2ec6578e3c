#include "engine/docdb/SqliteEncoding.h"

#include <bson/bson.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace engine::docdb::sqlite {
namespace {

constexpr std::uint64_t kSignBit = 0x8000000000000000ull;
constexpr double kTwo53 = 9007199254740992.0;

std::string DateBlob(std::int64_t ms) {
    std::uint64_t u = static_cast<std::uint64_t>(ms) ^ kSignBit;
    std::string out(9, '\0');
    out[0] = static_cast<char>(BSON_TYPE_DATE_TIME);
    for (int i = 0; i < 8; ++i) out[1 + i] = static_cast<char>((u >> (56 - 8 * i)) & 0xFF);
    return out;
}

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
    sqlite3_result_blob(ctx, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
}

// cv_field(doc, path)
void FieldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const void* data = sqlite3_value_blob(argv[0]);
    int size = sqlite3_value_bytes(argv[0]);
    const char* path = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    bson_t doc;
    if (!data || !path || !bson_init_static(&doc, static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size))) {
        sqlite3_result_error(ctx, "damaged document", -1);
        return;
    }
    bson_iter_t it;
    if (!bson_iter_init(&it, &doc)) {
        sqlite3_result_error(ctx, "damaged document", -1);
        return;
    }
    bool found;
    if (std::strchr(path, '.')) {
        bson_iter_t child;
        found = bson_iter_find_descendant(&it, path, &child);
        if (found) it = child;
    } else {
        found = bson_iter_find(&it, path);
    }
    if (!found) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (bson_iter_type(&it)) {
        case BSON_TYPE_NULL: sqlite3_result_null(ctx); return;
        case BSON_TYPE_INT32: sqlite3_result_int64(ctx, bson_iter_int32(&it)); return;
        case BSON_TYPE_INT64: sqlite3_result_int64(ctx, bson_iter_int64(&it)); return;
        case BSON_TYPE_DOUBLE: sqlite3_result_double(ctx, bson_iter_double(&it)); return;
        case BSON_TYPE_UTF8: {
            std::uint32_t len = 0;
            const char* s = bson_iter_utf8(&it, &len);
            sqlite3_result_text(ctx, s, static_cast<int>(len), SQLITE_TRANSIENT);
            return;
        }
        case BSON_TYPE_BOOL: ResultBlob(ctx, BoolBlob(bson_iter_bool(&it))); return;
        case BSON_TYPE_DATE_TIME: ResultBlob(ctx, DateBlob(bson_iter_date_time(&it))); return;
        case BSON_TYPE_OID: ResultBlob(ctx, ObjectIdBlob(bson_iter_oid(&it)->bytes)); return;
        case BSON_TYPE_DOCUMENT:
        case BSON_TYPE_ARRAY: {
            std::uint32_t len = 0;
            const std::uint8_t* sub = nullptr;
            if (bson_iter_type(&it) == BSON_TYPE_DOCUMENT)
                bson_iter_document(&it, &len, &sub);
            else
                bson_iter_array(&it, &len, &sub);
            ResultBlob(ctx, PrefixedBlob(static_cast<std::uint8_t>(bson_iter_type(&it)), sub, len));
            return;
        }
        default: ResultBlob(ctx, PrefixedBlob(static_cast<std::uint8_t>(bson_iter_type(&it)), nullptr, 0)); return;
    }
}

// cv_bucket(value, level)
void BucketFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d;
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_INTEGER: d = static_cast<double>(sqlite3_value_int64(argv[0])); break;
        case SQLITE_FLOAT: d = sqlite3_value_double(argv[0]); break;
        default: sqlite3_result_null(ctx); return;
    }
    int level = sqlite3_value_int(argv[1]);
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
            auto type = static_cast<std::uint8_t>(Encode(v).Bytes[0]);
            return {HexLiteral(type), HexLiteral(static_cast<std::uint8_t>(type + 1))};
        }
    }
}

int RegisterFunctions(sqlite3* db) {
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_function_v2(db, "cv_field", 2, flags, nullptr, FieldFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_create_function_v2(db, "cv_bucket", 2, flags, nullptr, BucketFunction, nullptr, nullptr, nullptr);
}

std::uint64_t NumberKey(double d) {
    if (d == 0) d = 0.0;  // -0 and +0 are one value
    auto bits = std::bit_cast<std::uint64_t>(d);
    return (bits & kSignBit) ? ~bits : bits | kSignBit;
}

std::int64_t StoredBucket(std::uint64_t shiftedKey, int level) {
    if (level == 0) return static_cast<std::int64_t>(shiftedKey ^ kSignBit);
    return static_cast<std::int64_t>(shiftedKey);
}

std::optional<double> ExactCountBound(const Value& bound) {
    if (auto p = bound.Int32()) return static_cast<double>(*p);
    if (auto p = bound.Int64()) {
        if (*p > -(1ll << 53) && *p < (1ll << 53)) return static_cast<double>(*p);
        return std::nullopt;
    }
    if (auto p = bound.Double()) {
        double d = *p;
        if (std::isinf(d) || (std::isfinite(d) && std::fabs(d) < kTwo53)) return d;
    }
    return std::nullopt;
}

}  // namespace engine::docdb::sqlite
