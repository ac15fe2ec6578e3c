/*
 * Translates single elements between libbson and Value, in both directions. Reading switches on
 * the element's type and copies its content out, so the Value does not depend on the iterator's
 * bytes; embedded documents and arrays go through the checking FromBytes of their class. Writing
 * switches on the Value's type and reports failure by returning false, which Document::Append and
 * Array::Add turn into a broken mark.
 */
#include "engine/docdb/BsonValues.h"

#include <cstring>

namespace engine::docdb {

// Types without a case of their own, such as binary or regex, become Other; ReadBsonValue must
// treat the same types as Unsupported for the two to agree.
ElementType BsonElementType(bson_type_t type) {
    switch (type) {
        case BSON_TYPE_NULL: return ElementType::Null;
        case BSON_TYPE_BOOL: return ElementType::Bool;
        case BSON_TYPE_INT32: return ElementType::Int32;
        case BSON_TYPE_INT64: return ElementType::Int64;
        case BSON_TYPE_DOUBLE: return ElementType::Double;
        case BSON_TYPE_UTF8: return ElementType::String;
        case BSON_TYPE_DATE_TIME: return ElementType::Date;
        case BSON_TYPE_OID: return ElementType::ObjectId;
        case BSON_TYPE_DOCUMENT: return ElementType::Document;
        case BSON_TYPE_ARRAY: return ElementType::Array;
        default: return ElementType::Other;
    }
}

namespace {

// `Nested` is Document or Array, and `read` the libbson call that finds its bytes inside the
// parent. If the nested bytes fail their check, the element becomes Unsupported with its type
// code, and the rest of the parent can still be read.
template <class Nested>
Value ReadNested(const bson_iter_t& it, void (*read)(const bson_iter_t*, std::uint32_t*, const std::uint8_t**)) {
    std::uint32_t len = 0;
    const std::uint8_t* data = nullptr;
    read(&it, &len, &data);
    auto nested = Nested::FromBytes(data, len);
    if (nested) return Value(std::move(nested).Value());
    return Value(Unsupported{static_cast<std::uint8_t>(bson_iter_type(&it))});
}

}  // namespace

Value ReadBsonValue(const bson_iter_t& it) {
    switch (bson_iter_type(&it)) {
        case BSON_TYPE_NULL: return Value();
        case BSON_TYPE_BOOL: return Value(bson_iter_bool(&it));
        case BSON_TYPE_INT32: return Value(bson_iter_int32(&it));
        case BSON_TYPE_INT64: return Value(static_cast<std::int64_t>(bson_iter_int64(&it)));
        case BSON_TYPE_DOUBLE: return Value(bson_iter_double(&it));
        case BSON_TYPE_UTF8: {
            std::uint32_t len = 0;
            const char* s = bson_iter_utf8(&it, &len);
            // Built with the stored length, so a NUL inside the text does not cut it short.
            return Value(std::string(s, len));
        }
        case BSON_TYPE_DATE_TIME: return Value(UtcMillis{bson_iter_date_time(&it)});
        case BSON_TYPE_OID: {
            ObjectId::Bytes bytes;
            std::memcpy(bytes.data(), bson_iter_oid(&it)->bytes, 12);
            return Value(ObjectId(bytes));
        }
        case BSON_TYPE_DOCUMENT: return ReadNested<Document>(it, bson_iter_document);
        case BSON_TYPE_ARRAY: return ReadNested<Array>(it, bson_iter_array);
        default: return Value(Unsupported{static_cast<std::uint8_t>(bson_iter_type(&it))});
    }
}

// The name is passed with its length, so it need not end in a NUL. False means nothing usable was
// appended, and the caller has to record that.
bool AppendBsonValue(bson_t* b, std::string_view name, const Value& v) {
    const char* n = name.data();
    int len = static_cast<int>(name.size());
    switch (v.Type()) {
        case ElementType::Null: return bson_append_null(b, n, len);
        case ElementType::Bool: return bson_append_bool(b, n, len, *v.Bool());
        case ElementType::Int32: return bson_append_int32(b, n, len, *v.Int32());
        case ElementType::Int64: return bson_append_int64(b, n, len, *v.Int64());
        case ElementType::Double: return bson_append_double(b, n, len, *v.Double());
        case ElementType::String:
            return bson_append_utf8(b, n, len, v.String()->data(), static_cast<int>(v.String()->size()));
        case ElementType::Date: return bson_append_date_time(b, n, len, v.Date()->Ms);
        case ElementType::ObjectId: {
            bson_oid_t oid;
            std::memcpy(oid.bytes, v.ObjectId()->Data().data(), 12);
            return bson_append_oid(b, n, len, &oid);
        }
        // A nested document that is not Intact is refused before libbson sees it, so its damage
        // reaches the parent as a failed append.
        case ElementType::Document: return v.Document()->Intact() && bson_append_document(b, n, len, v.Document()->Bson());
        case ElementType::Array: return v.Array()->Intact() && bson_append_array(b, n, len, v.Array()->Bson());
        case ElementType::Other: return false;  // nothing to write it from
    }
    return false;
}

}  // namespace engine::docdb
