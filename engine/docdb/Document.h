#pragma once
// BSON documents (on libbson), their arrays and the values of their elements. Element names
// are kept in the order they were appended; the key of a stored document is its "_id".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Nullable.h"
#include "engine/docdb/ObjectId.h"
#include "engine/docdb/Result.h"
#include "engine/io/DateTime.h"

typedef struct _bson_t bson_t;

namespace engine::docdb {

class Value;

// The UTC instant of a BSON date: milliseconds since 1970-01-01 00:00.
struct UtcMillis {
    std::int64_t Ms = 0;
    friend auto operator<=>(UtcMillis, UtcMillis) = default;
};

// A date-time becomes a BSON date with its clock reading kept as is (no zone conversion); the
// reading comes back labelled UTC. Ticks below a millisecond are dropped (rounded down).
UtcMillis ToUtcMillis(const DateTime& time);
DateTime FromUtcMillis(UtcMillis ms);

enum class ElementType { Null, Bool, Int32, Int64, Double, String, Date, ObjectId, Document, Array, Other };
const char* ToString(ElementType type);

// Shared between Document and Array: one owned bson_t.
class BsonBuffer {
public:
    BsonBuffer();
    BsonBuffer(const BsonBuffer& other);
    BsonBuffer(BsonBuffer&& other) noexcept;
    BsonBuffer& operator=(const BsonBuffer& other);
    BsonBuffer& operator=(BsonBuffer&& other) noexcept;
    ~BsonBuffer();

    const std::uint8_t* Data() const;
    std::size_t Size() const;
    // False when an append was refused (a name holding a NUL byte, a document past 2 GB); such a
    // document is not stored.
    bool Intact() const { return intact_; }
    // The underlying libbson value, for the store backends.
    const bson_t* Bson() const;
    bson_t* MutableBson();

protected:
    friend class BsonWriter;
    explicit BsonBuffer(bson_t* adopted);
    void MarkBroken() { intact_ = false; }

private:
    bson_t* b_;
    bool intact_ = true;
};

class Document : public BsonBuffer {
public:
    Document() = default;
    // A copy of serialized BSON, checked; a damaged buffer is a Decode error.
    static Result<Document> FromBytes(const std::uint8_t* data, std::size_t size);
    // Adopts a bson_t made by libbson (the backends' replies).
    static Document Adopt(bson_t* b);

    Document& AppendNull(std::string_view name);
    Document& AppendBool(std::string_view name, bool value);
    Document& AppendInt32(std::string_view name, std::int32_t value);
    Document& AppendInt64(std::string_view name, std::int64_t value);
    Document& AppendDouble(std::string_view name, double value);
    Document& AppendString(std::string_view name, std::string_view value);
    Document& AppendDate(std::string_view name, UtcMillis value);
    Document& AppendDateTime(std::string_view name, const DateTime& value);
    Document& AppendObjectId(std::string_view name, const ObjectId& value);
    Document& AppendDocument(std::string_view name, const Document& value);
    Document& AppendArray(std::string_view name, const class Array& value);
    Document& Append(std::string_view name, const Value& value);

    bool Has(std::string_view name) const;
    // Type of the first element of that name; nullopt when there is none.
    std::optional<ElementType> TypeOf(std::string_view name) const;
    // Value of the first element of that name; nullopt when there is none.
    std::optional<Value> Get(std::string_view name) const;
    std::vector<std::string> Keys() const;
    std::size_t Count() const;
    bool Empty() const { return Count() == 0; }

    // The document's _id when it is an object id.
    std::optional<ObjectId> Id() const;

    // Canonical extended JSON, for diagnostics and tests.
    std::string ToJson() const;

    friend bool operator==(const Document& a, const Document& b);

private:
    using BsonBuffer::BsonBuffer;
};

// A BSON array: a document whose keys are "0", "1", ...
class Array : public BsonBuffer {
public:
    Array() = default;
    static Result<Array> FromBytes(const std::uint8_t* data, std::size_t size);

    Array& Add(const Value& value);
    std::size_t Count() const;
    bool Empty() const { return Count() == 0; }
    // Element i; nullopt past the end.
    std::optional<Value> At(std::size_t index) const;
    std::vector<Value> Values() const;

    friend bool operator==(const Array& a, const Array& b);

private:
    using BsonBuffer::BsonBuffer;
    std::size_t count_ = 0;
};

struct Unsupported {
    std::uint8_t TypeCode = 0;  // the BSON type byte
    friend bool operator==(Unsupported, Unsupported) = default;
};

// One element value.
class Value {
public:
    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool v) : v_(v) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value(I v) {
        static_assert(!(std::is_unsigned_v<I> && sizeof(I) >= 8), "unsigned 64-bit values do not fit a document");
        if constexpr (sizeof(I) < 4 || (sizeof(I) == 4 && std::is_signed_v<I>))
            v_ = static_cast<std::int32_t>(v);
        else
            v_ = static_cast<std::int64_t>(v);
    }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    Value(E v) : Value(static_cast<std::underlying_type_t<E>>(v)) {}
    Value(float v) : v_(static_cast<double>(v)) {}
    Value(double v) : v_(v) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const engine::String& v) {
        if (v.HasValue()) v_ = v.str();
    }
    Value(UtcMillis v) : v_(v) {}
    Value(const DateTime& v) : v_(ToUtcMillis(v)) {}
    Value(const docdb::ObjectId& v) : v_(v) {}
    Value(docdb::Document v) : v_(std::move(v)) {}
    Value(docdb::Array v) : v_(std::move(v)) {}
    Value(Unsupported v) : v_(v) {}

    ElementType Type() const;
    bool IsNull() const { return v_.index() == 0; }
    bool IsNumber() const;

    // Access to one kind; nullptr when the value is of another.
    const bool* Bool() const { return std::get_if<bool>(&v_); }
    const std::int32_t* Int32() const { return std::get_if<std::int32_t>(&v_); }
    const std::int64_t* Int64() const { return std::get_if<std::int64_t>(&v_); }
    const double* Double() const { return std::get_if<double>(&v_); }
    const std::string* String() const { return std::get_if<std::string>(&v_); }
    const UtcMillis* Date() const { return std::get_if<UtcMillis>(&v_); }
    const docdb::ObjectId* ObjectId() const { return std::get_if<docdb::ObjectId>(&v_); }
    const docdb::Document* Document() const { return std::get_if<docdb::Document>(&v_); }
    const docdb::Array* Array() const { return std::get_if<docdb::Array>(&v_); }

    // Any number that is a whole value within 64 bits (5.0 counts; 5.5 does not).
    std::optional<std::int64_t> ToWhole() const;
    // Any number as a double.
    std::optional<double> ToDouble() const;

    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, UtcMillis, docdb::ObjectId,
                 docdb::Document, docdb::Array, Unsupported>
        v_;
};

}  // namespace engine::docdb
