/*
 * Implements the owning BSON containers and the Value taken from or put into them. BsonBuffer
 * holds one bson_t and an intact flag; Document and Array read it through Bson() and change it
 * through MutableBson(). Bytes from outside pass CheckBson before they are copied in. A failed
 * append does not stop a chain of calls but marks the container broken, so Intact has to be asked
 * once the building is done. Lookups walk the serialized elements from the start.
 */
#include "engine/docdb/Document.h"

#include <bson/bson.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/docdb/BsonBytes.h"
#include "engine/docdb/BsonValues.h"

namespace engine::docdb {
namespace {

// The ticks of a DateTime that correspond to 0 in UtcMillis; subtracted on the way to milliseconds
// and added on the way back.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// One shared empty document, made on first use and never freed. It is handed out as const only,
// for buffers that hold no bson_t.
const bson_t* EmptyBson() {
    static const bson_t* empty = [] {
        bson_t* b = bson_new();
        return b;
    }();
    return empty;
}

}  // namespace

UtcMillis ToUtcMillis(const DateTime& time) {
    std::int64_t t = time.Ticks() - kUnixEpochTicks;
    std::int64_t ms = t / TimeSpan::TicksPerMillisecond;
    // Division drops the fraction towards zero, so one tick before the epoch would give 0; the
    // negative remainder moves it to -1.
    if (t % TimeSpan::TicksPerMillisecond < 0) --ms;  // round down before 1970 too
    return UtcMillis{ms};
}

// Milliseconds outside the range of DateTime are clamped to its ends. The bounds are tested before
// the multiplication, which could otherwise overflow for extreme values. `highest` is rounded
// down, so the last line cannot pass MaxTicks.
DateTime FromUtcMillis(UtcMillis ms) {
    constexpr std::int64_t lowest = -kUnixEpochTicks / TimeSpan::TicksPerMillisecond;
    constexpr std::int64_t highest = (DateTime::MaxTicks - kUnixEpochTicks) / TimeSpan::TicksPerMillisecond;
    if (ms.Ms <= lowest) return DateTime(0, DateTimeKind::Utc);
    if (ms.Ms > highest) return DateTime(DateTime::MaxTicks, DateTimeKind::Utc);
    return DateTime(ms.Ms * TimeSpan::TicksPerMillisecond + kUnixEpochTicks, DateTimeKind::Utc);
}

const char* ToString(ElementType type) {
    switch (type) {
        case ElementType::Null: return "null";
        case ElementType::Bool: return "bool";
        case ElementType::Int32: return "int32";
        case ElementType::Int64: return "int64";
        case ElementType::Double: return "double";
        case ElementType::String: return "string";
        case ElementType::Date: return "date";
        case ElementType::ObjectId: return "object id";
        case ElementType::Document: return "document";
        case ElementType::Array: return "array";
        case ElementType::Other: return "other";
    }
    return "other";
}

// ---- BsonBuffer

BsonBuffer::BsonBuffer() : b_(bson_new()) {}
// Takes ownership: the destructor frees the pointer. A null pointer gives an empty document, so
// that the buffer can be used either way.
BsonBuffer::BsonBuffer(bson_t* adopted) : b_(adopted ? adopted : bson_new()) {}
// A deep copy. Bson() rather than b_ is copied, so a source that was moved from yields an empty
// document.
BsonBuffer::BsonBuffer(const BsonBuffer& other) : b_(bson_copy(other.Bson())), intact_(other.intact_) {}
// The source is left with a null b_, which reads as an empty document and is given a new bson_t by
// the next MutableBson.
BsonBuffer::BsonBuffer(BsonBuffer&& other) noexcept : b_(other.b_), intact_(other.intact_) { other.b_ = nullptr; }

BsonBuffer& BsonBuffer::operator=(const BsonBuffer& other) {
    if (this != &other) {
        // Copied before the old bson_t is released; the self-assignment test above keeps the
        // content from being replaced by its own copy.
        bson_t* copy = bson_copy(other.Bson());
        if (b_) bson_destroy(b_);
        b_ = copy;
        intact_ = other.intact_;
    }
    return *this;
}

BsonBuffer& BsonBuffer::operator=(BsonBuffer&& other) noexcept {
    if (this != &other) {
        if (b_) bson_destroy(b_);
        b_ = other.b_;
        intact_ = other.intact_;
        other.b_ = nullptr;
    }
    return *this;
}

BsonBuffer::~BsonBuffer() {
    if (b_) bson_destroy(b_);
}

const bson_t* BsonBuffer::Bson() const { return b_ ? b_ : EmptyBson(); }
bson_t* BsonBuffer::MutableBson() {
    // Created on demand, so a moved-from buffer can be filled again and the shared empty document
    // is never written to.
    if (!b_) b_ = bson_new();
    return b_;
}
const std::uint8_t* BsonBuffer::Data() const { return bson_get_data(Bson()); }
std::size_t BsonBuffer::Size() const { return Bson()->len; }

// ---- Document

Result<Document> Document::FromBytes(const std::uint8_t* data, std::size_t size) {
    // The check comes first because later reads rely on well-formed bytes. bson_new_from_data then
    // copies them, so the caller's buffer may go away afterwards.
    std::string problem;
    if (!CheckBson(data, size, problem)) return MakeError(ErrorCode::Decode, "damaged document: " + problem);
    return Document(bson_new_from_data(data, size));
}

// The document owns `b` from here on. Null gives an empty document without any mark, which is why
// BsonWriter::Finish marks that case itself.
Document Document::Adopt(bson_t* b) { return Document(b); }

// Ends an append method: a failed call marks the document broken, and *this is returned either way
// so that calls can be chained. Elements appended earlier stay.
#define CV_APPEND(call)                                    \
    do {                                                   \
        if (!(call)) MarkBroken();                         \
        return *this;                                      \
    } while (false)

Document& Document::AppendNull(std::string_view n) {
    CV_APPEND(bson_append_null(MutableBson(), n.data(), static_cast<int>(n.size())));
}
Document& Document::AppendBool(std::string_view n, bool v) {
    CV_APPEND(bson_append_bool(MutableBson(), n.data(), static_cast<int>(n.size()), v));
}
Document& Document::AppendInt32(std::string_view n, std::int32_t v) {
    CV_APPEND(bson_append_int32(MutableBson(), n.data(), static_cast<int>(n.size()), v));
}
Document& Document::AppendInt64(std::string_view n, std::int64_t v) {
    CV_APPEND(bson_append_int64(MutableBson(), n.data(), static_cast<int>(n.size()), v));
}
Document& Document::AppendDouble(std::string_view n, double v) {
    CV_APPEND(bson_append_double(MutableBson(), n.data(), static_cast<int>(n.size()), v));
}
Document& Document::AppendString(std::string_view n, std::string_view v) {
    CV_APPEND(bson_append_utf8(MutableBson(), n.data(), static_cast<int>(n.size()), v.data(), static_cast<int>(v.size())));
}
Document& Document::AppendDate(std::string_view n, UtcMillis v) {
    CV_APPEND(bson_append_date_time(MutableBson(), n.data(), static_cast<int>(n.size()), v.Ms));
}
// Stored in whole milliseconds, rounded down by ToUtcMillis; finer ticks are lost.
Document& Document::AppendDateTime(std::string_view n, const DateTime& v) { return AppendDate(n, ToUtcMillis(v)); }
Document& Document::AppendObjectId(std::string_view n, const docdb::ObjectId& v) {
    bson_oid_t oid;
    std::memcpy(oid.bytes, v.Data().data(), 12);
    CV_APPEND(bson_append_oid(MutableBson(), n.data(), static_cast<int>(n.size()), &oid));
}
Document& Document::AppendDocument(std::string_view n, const Document& v) {
    // Intact is tested first, so a broken `v` is not appended and the mark passes on to this
    // document. The same holds for arrays below.
    CV_APPEND(v.Intact() && bson_append_document(MutableBson(), n.data(), static_cast<int>(n.size()), v.Bson()));
}
Document& Document::AppendArray(std::string_view n, const docdb::Array& v) {
    CV_APPEND(v.Intact() && bson_append_array(MutableBson(), n.data(), static_cast<int>(n.size()), v.Bson()));
}
Document& Document::Append(std::string_view n, const Value& v) {
    // A Value of type Other cannot be written and so breaks the document.
    CV_APPEND(AppendBsonValue(MutableBson(), n, v));
}

#undef CV_APPEND

bool Document::Has(std::string_view name) const {
    bson_iter_t it;
    return bson_iter_init_find_w_len(&it, Bson(), name.data(), static_cast<int>(name.size()));
}

// No value means the name is absent; an element that is present but null answers
// ElementType::Null.
std::optional<ElementType> Document::TypeOf(std::string_view name) const {
    bson_iter_t it;
    if (!bson_iter_init_find_w_len(&it, Bson(), name.data(), static_cast<int>(name.size()))) return std::nullopt;
    return BsonElementType(bson_iter_type(&it));
}

// The first element of that name is used. An embedded document or array comes back as a copy of
// its own, so changing it does not change this document.
std::optional<Value> Document::Get(std::string_view name) const {
    bson_iter_t it;
    if (!bson_iter_init_find_w_len(&it, Bson(), name.data(), static_cast<int>(name.size()))) return std::nullopt;
    return ReadBsonValue(it);
}

// In stored order, and a name that occurs twice is listed twice.
std::vector<std::string> Document::Keys() const {
    std::vector<std::string> keys;
    bson_iter_t it;
    if (bson_iter_init(&it, Bson()))
        while (bson_iter_next(&it)) keys.emplace_back(bson_iter_key(&it), bson_iter_key_len(&it));
    return keys;
}

std::size_t Document::Count() const { return static_cast<std::size_t>(bson_count_keys(Bson())); }

std::optional<docdb::ObjectId> Document::Id() const {
    bson_iter_t it;
    // An "_id" of another type, such as a string, counts as no id here; Get still returns it.
    if (!bson_iter_init_find(&it, Bson(), "_id") || !BSON_ITER_HOLDS_OID(&it)) return std::nullopt;
    ObjectId::Bytes bytes;
    std::memcpy(bytes.data(), bson_iter_oid(&it)->bytes, 12);
    return docdb::ObjectId(bytes);
}

std::string Document::ToJson() const {
    std::size_t len = 0;
    char* json = bson_as_canonical_extended_json(Bson(), &len);
    if (!json) return "{}";
    std::string out(json, len);
    // The text was allocated by libbson and must be released with its own function, after the copy
    // is made.
    bson_free(json);
    return out;
}

// Compares the serialized bytes, so the order of elements and the number types matter: 1 as int32
// differs from 1 as int64.
bool operator==(const Document& a, const Document& b) {
    return a.Size() == b.Size() && std::memcmp(a.Data(), b.Data(), a.Size()) == 0;
}

// ---- Array

Result<docdb::Array> Array::FromBytes(const std::uint8_t* data, std::size_t size) {
    // An array is serialized like a document, so Document's check serves for it and also supplies
    // the count.
    auto doc = Document::FromBytes(data, size);
    if (!doc) return doc.Err();
    docdb::Array a(bson_new_from_data(data, size));
    // Add names the next element from count_: after reading three elements it must continue with
    // "3".
    a.count_ = doc->Count();
    return a;
}

docdb::Array& Array::Add(const Value& value) {
    std::string key = std::to_string(count_);
    if (!AppendBsonValue(MutableBson(), key, value)) MarkBroken();
    // Raised even when the append failed; the array is marked broken by then.
    ++count_;
    return *this;
}

std::size_t Array::Count() const { return count_; }

// Counts elements from the start and ignores their names, so the cost grows with the index. An
// index past the end gives no value.
std::optional<Value> Array::At(std::size_t index) const {
    bson_iter_t it;
    if (!bson_iter_init(&it, Bson())) return std::nullopt;
    for (std::size_t i = 0; bson_iter_next(&it); ++i)
        if (i == index) return ReadBsonValue(it);
    return std::nullopt;
}

std::vector<Value> Array::Values() const {
    std::vector<Value> out;
    bson_iter_t it;
    if (bson_iter_init(&it, Bson()))
        while (bson_iter_next(&it)) out.push_back(ReadBsonValue(it));
    return out;
}

bool operator==(const docdb::Array& a, const docdb::Array& b) {
    return a.Size() == b.Size() && std::memcmp(a.Data(), b.Data(), a.Size()) == 0;
}

// ---- Value

ElementType Value::Type() const {
    // The numbers are the positions of the alternatives in v_; a change of their order has to be
    // repeated here.
    switch (v_.index()) {
        case 0: return ElementType::Null;
        case 1: return ElementType::Bool;
        case 2: return ElementType::Int32;
        case 3: return ElementType::Int64;
        case 4: return ElementType::Double;
        case 5: return ElementType::String;
        case 6: return ElementType::Date;
        case 7: return ElementType::ObjectId;
        case 8: return ElementType::Document;
        case 9: return ElementType::Array;
        default: return ElementType::Other;
    }
}

// Asks whether a number is held, not what it is, so 0 counts as well.
bool Value::IsNumber() const { return Int32() || Int64() || Double(); }

// Follows the same rule as BsonReader::Whole: 5.0 gives 5, while 5.5, NaN, infinities and doubles
// outside 64 bits give nothing.
std::optional<std::int64_t> Value::ToWhole() const {
    if (auto p = Int32()) return *p;
    if (auto p = Int64()) return *p;
    if (auto p = Double()) {
        double d = *p;
        // 2^63 is exactly representable; every double below it in magnitude converts safely.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<double> Value::ToDouble() const {
    if (auto p = Int32()) return static_cast<double>(*p);
    // Integers beyond 2^53 in magnitude may be rounded to the nearest double.
    if (auto p = Int64()) return static_cast<double>(*p);
    if (auto p = Double()) return *p;
    return std::nullopt;
}

}  // namespace engine::docdb
