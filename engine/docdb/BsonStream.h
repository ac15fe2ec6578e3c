#pragma once
// Documents written and read element by element in their serialized form: the record codec
// (Records.h) builds a document straight into one buffer and reads one without making a Value
// of every element. The reader checks every length against the bytes it is given, so damaged
// bytes end the reading instead of reaching past them.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/docdb/Document.h"

namespace engine::docdb {

// BSON element type codes.
namespace bson_type {
inline constexpr std::uint8_t Double = 0x01, String = 0x02, Document = 0x03, Array = 0x04, Binary = 0x05,
                              Undefined = 0x06, ObjectId = 0x07, Bool = 0x08, Date = 0x09, Null = 0x0A,
                              Regex = 0x0B, DbPointer = 0x0C, Code = 0x0D, Symbol = 0x0E, CodeWithScope = 0x0F,
                              Int32 = 0x10, Timestamp = 0x11, Int64 = 0x12, Decimal128 = 0x13, MinKey = 0xFF,
                              MaxKey = 0x7F;
}

// The names of the first array elements, each with its NUL: "0", "1", ... "999".
struct BsonIndexNames {
    char Text[1000][4] = {};
    std::uint8_t Size[1000] = {};  // with the NUL
    constexpr BsonIndexNames() {
        for (int i = 0; i < 1000; ++i) {
            int n = 0;
            if (i >= 100) Text[i][n++] = static_cast<char>('0' + i / 100);
            if (i >= 10) Text[i][n++] = static_cast<char>('0' + i / 10 % 10);
            Text[i][n++] = static_cast<char>('0' + i % 10);
            Size[i] = static_cast<std::uint8_t>(n + 1);
        }
    }
};
inline constexpr BsonIndexNames kBsonIndexNames;

// Appends elements to a new document; embedded documents and arrays are written in place as
// they are opened and closed. Inside an array the element names are its indexes; the names
// given are ignored.
class BsonWriter {
public:
    // An element name: a C string and its length.
    struct Name {
        const char* Text;
        std::size_t Size;
        template <std::size_t N>
        constexpr Name(const char (&text)[N]) : Text(text), Size(N - 1) {}
        explicit Name(const char* text) : Text(text), Size(std::strlen(text)) {}
    };

    BsonWriter();
    ~BsonWriter();
    BsonWriter(const BsonWriter&) = delete;
    BsonWriter& operator=(const BsonWriter&) = delete;

    void Null(Name name) { Head(bson_type::Null, name, 0); }
    void Bool(Name name, bool value) { *Head(bson_type::Bool, name, 1) = value ? 1 : 0; }
    void Int32(Name name, std::int32_t value) {
        Put32(Head(bson_type::Int32, name, 4), static_cast<std::uint32_t>(value));
    }
    void Int64(Name name, std::int64_t value) {
        Put64(Head(bson_type::Int64, name, 8), static_cast<std::uint64_t>(value));
    }
    void Double(Name name, double value) { Put64(Head(bson_type::Double, name, 8), std::bit_cast<std::uint64_t>(value)); }
    void String(Name name, std::string_view value);
    void Date(Name name, UtcMillis value) { Put64(Head(bson_type::Date, name, 8), static_cast<std::uint64_t>(value.Ms)); }
    void Oid(Name name, const ObjectId& value) { std::memcpy(Head(bson_type::ObjectId, name, 12), value.Data().data(), 12); }
    void BeginDocument(Name name) { Open(bson_type::Document, name); }
    void BeginArray(Name name) { Open(bson_type::Array, name); }
    // Closes the embedded document or array opened last.
    void End();

    // The document; not Intact when it grew past 2 GB. Levels still open are closed.
    Document Finish();

private:
    struct Level {
        std::size_t Start;  // where its length goes
        std::uint32_t Count;
        bool IsArray;
    };
    struct Buffer {
        std::unique_ptr<std::uint8_t[]> Bytes;
        std::size_t Capacity = 0;
    };

    // n more bytes at the end, to be written.
    std::uint8_t* Room(std::size_t n) {
        if (size_ + n > buf_.Capacity) Grow(n);
        std::uint8_t* at = buf_.Bytes.get() + size_;
        size_ += n;
        return at;
    }
    void Grow(std::size_t n);
    // Writes the type and the name of an element and makes room for its value of `valueSize`
    // bytes; answers where the value goes.
    std::uint8_t* Head(std::uint8_t type, Name name, std::size_t valueSize) {
        Level& top = levels_.back();
        if (top.IsArray && top.Count < 1000) {
            const std::uint32_t i = top.Count++;
            const std::size_t n = kBsonIndexNames.Size[i];
            // Room for the whole slot of the name, so that it is copied in one move; the
            // bytes past the name are overwritten by the value or what follows.
            if (size_ + 5 + valueSize > buf_.Capacity) Grow(5 + valueSize);
            std::uint8_t* at = buf_.Bytes.get() + size_;
            size_ += 1 + n + valueSize;
            at[0] = type;
            std::memcpy(at + 1, kBsonIndexNames.Text[i], 4);
            return at + 1 + n;
        }
        if (top.IsArray) return LongIndexHead(type, top.Count++, valueSize);
        std::uint8_t* at = Room(name.Size + 2 + valueSize);
        at[0] = type;
        std::memcpy(at + 1, name.Text, name.Size + 1);
        return at + 2 + name.Size;
    }
    std::uint8_t* LongIndexHead(std::uint8_t type, std::uint32_t index, std::size_t valueSize);
    void Open(std::uint8_t type, Name name);
    static void Put32(std::uint8_t* at, std::uint32_t v) {
        at[0] = static_cast<std::uint8_t>(v);
        at[1] = static_cast<std::uint8_t>(v >> 8);
        at[2] = static_cast<std::uint8_t>(v >> 16);
        at[3] = static_cast<std::uint8_t>(v >> 24);
    }
    static void Put64(std::uint8_t* at, std::uint64_t v) {
        Put32(at, static_cast<std::uint32_t>(v));
        Put32(at + 4, static_cast<std::uint32_t>(v >> 32));
    }

    Buffer buf_;
    std::size_t size_ = 0;
    std::vector<Level> levels_;
    bool intact_ = true;
};

// A cursor over the elements of one document or array; it starts before the first element.
// The bytes are the reader's to read only while the document they belong to lives.
class BsonReader {
public:
    // Over a document's bytes; not Readable when they do not frame one document.
    BsonReader(const std::uint8_t* data, std::size_t size);
    explicit BsonReader(const Document& doc) : BsonReader(doc.Data(), doc.Size()) {}

    bool Readable() const { return size_ != 0; }
    // To the next element; false past the last one, and on damaged bytes (Damaged then).
    bool Next();
    bool Damaged() const { return damaged_; }
    // To the first element of that name, searching from the start; false when there is none.
    bool Find(std::string_view name);

    // The current element.
    std::string_view Key() const { return std::string_view(reinterpret_cast<const char*>(data_ + key_), keyLen_); }
    std::uint8_t TypeCode() const { return type_; }
    ElementType Type() const;
    bool Bool() const { return data_[value_] != 0; }
    std::int32_t Int32() const { return static_cast<std::int32_t>(Get32(value_)); }
    std::int64_t Int64() const { return static_cast<std::int64_t>(Get64(value_)); }
    double Double() const { return std::bit_cast<double>(Get64(value_)); }
    // Any number that is a whole value within 64 bits (5.0 counts; 5.5 does not).
    std::optional<std::int64_t> Whole() const;
    std::optional<double> Number() const;
    // The current text (string, code or symbol).
    std::string_view Text() const {
        return std::string_view(reinterpret_cast<const char*>(data_ + value_ + 4), Get32(value_) - 1);
    }
    UtcMillis Date() const { return UtcMillis{Int64()}; }
    ObjectId Oid() const;
    // The elements of the current embedded document or array.
    BsonReader Child() const { return BsonReader(data_ + value_, Get32(value_)); }
    // The whole current element as it is serialized: type, name and value.
    std::string_view ElementBytes() const {
        return std::string_view(reinterpret_cast<const char*>(data_ + key_ - 1), next_ - (key_ - 1));
    }

private:
    std::uint32_t Get32(std::uint32_t at) const {
        return static_cast<std::uint32_t>(data_[at]) | static_cast<std::uint32_t>(data_[at + 1]) << 8 |
               static_cast<std::uint32_t>(data_[at + 2]) << 16 | static_cast<std::uint32_t>(data_[at + 3]) << 24;
    }
    std::uint64_t Get64(std::uint32_t at) const {
        return static_cast<std::uint64_t>(Get32(at)) | static_cast<std::uint64_t>(Get32(at + 4)) << 32;
    }
    // The length of a value of `type` at `at`, which must end before `end`; 0 when it does not
    // fit or is malformed (no value is empty and valid except those handled by the caller).
    std::uint32_t ValueLength(std::uint8_t type, std::uint32_t at, std::uint32_t end) const;
    // The offset of the first NUL byte in [at, end); `end` when there is none. Names are short,
    // so a word at a time inline beats a call.
    std::uint32_t NulFrom(std::uint32_t at, std::uint32_t end) const {
        if constexpr (std::endian::native == std::endian::little) {
            for (; at + 8 <= end; at += 8) {
                std::uint64_t w;
                std::memcpy(&w, data_ + at, 8);
                const std::uint64_t zero = (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull;
                if (zero) return at + static_cast<std::uint32_t>(std::countr_zero(zero) >> 3);
            }
        }
        while (at < end && data_[at] != 0) ++at;
        return at;
    }
    std::uint32_t StringLength(std::uint32_t at, std::uint32_t end) const;
    bool Stop() {
        damaged_ = true;
        next_ = size_;
        return false;
    }

    const std::uint8_t* data_ = nullptr;
    std::uint32_t size_ = 0;  // 0: not a document
    std::uint32_t next_ = 0;  // offset of the next element
    std::uint32_t key_ = 0, keyLen_ = 0, value_ = 0;
    std::uint8_t type_ = 0;
    bool damaged_ = false;
};

inline BsonReader::BsonReader(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 5 || size > 0x7FFFFFFF) return;
    data_ = data;
    size_ = static_cast<std::uint32_t>(size);
    if (Get32(0) != size_ || data[size - 1] != 0) {
        data_ = nullptr;
        size_ = 0;
        return;
    }
    next_ = 4;
}

inline bool BsonReader::Next() {
    if (next_ + 1 >= size_) {
        // At the terminating byte: the end, unless a damaged element stopped the reading.
        return false;
    }
    const std::uint8_t type = data_[next_];
    if (type == 0) return Stop();  // a terminator before the end
    const std::uint32_t key = next_ + 1;
    const std::uint32_t end = size_ - 1;  // values end before the terminating byte
    const std::uint32_t keyEnd = NulFrom(key, end);
    if (keyEnd >= end) return Stop();
    const std::uint32_t value = keyEnd + 1;
    std::uint32_t length;
    switch (type) {
        case bson_type::Null:
        case bson_type::Undefined:
        case bson_type::MinKey:
        case bson_type::MaxKey: length = 0; break;
        case bson_type::Bool:
            if (value + 1 > end || data_[value] > 1) return Stop();
            length = 1;
            break;
        default:
            length = ValueLength(type, value, end);
            if (length == 0) return Stop();
    }
    type_ = type;
    key_ = key;
    keyLen_ = keyEnd - key;
    value_ = value;
    next_ = value + length;
    return true;
}

inline std::uint32_t BsonReader::StringLength(std::uint32_t at, std::uint32_t end) const {
    if (end < at || end - at < 5) return 0;
    const std::uint32_t n = Get32(at);
    if (n == 0 || n > end - at - 4 || data_[at + 4 + n - 1] != 0) return 0;
    return 4 + n;
}

inline std::uint32_t BsonReader::ValueLength(std::uint8_t type, std::uint32_t at, std::uint32_t end) const {
    if (end < at) return 0;
    const std::uint32_t room = end - at;
    auto fixed = [room](std::uint32_t n) { return n <= room ? n : 0u; };
    switch (type) {
        case bson_type::Double:
        case bson_type::Date:
        case bson_type::Int64:
        case bson_type::Timestamp: return fixed(8);
        case bson_type::Int32: return fixed(4);
        case bson_type::ObjectId: return fixed(12);
        case bson_type::Decimal128: return fixed(16);
        case bson_type::String:
        case bson_type::Code:
        case bson_type::Symbol: return StringLength(at, end);
        case bson_type::Document:
        case bson_type::Array:
        case bson_type::CodeWithScope: {
            if (room < 5) return 0;
            const std::uint32_t n = Get32(at);
            return n >= 5 && n <= room ? n : 0;
        }
        case bson_type::Binary: {
            if (room < 5) return 0;
            const std::uint32_t n = Get32(at);
            return n <= room - 5 ? n + 5 : 0;
        }
        case bson_type::Regex: {
            const void* a = std::memchr(data_ + at, 0, room);
            if (!a) return 0;
            const std::uint32_t second = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(a) - data_) + 1;
            const void* b = std::memchr(data_ + second, 0, end - second);
            if (!b) return 0;
            return static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(b) - data_) + 1 - at;
        }
        case bson_type::DbPointer: {
            const std::uint32_t s = StringLength(at, end);
            return s && s + 12 <= room ? s + 12 : 0;
        }
        default: return 0;  // not a BSON type
    }
}

inline bool BsonReader::Find(std::string_view name) {
    if (!Readable()) return false;
    next_ = 4;
    damaged_ = false;
    while (Next())
        if (Key() == name) return true;
    return false;
}

inline ElementType BsonReader::Type() const {
    switch (type_) {
        case bson_type::Null: return ElementType::Null;
        case bson_type::Bool: return ElementType::Bool;
        case bson_type::Int32: return ElementType::Int32;
        case bson_type::Int64: return ElementType::Int64;
        case bson_type::Double: return ElementType::Double;
        case bson_type::String: return ElementType::String;
        case bson_type::Date: return ElementType::Date;
        case bson_type::ObjectId: return ElementType::ObjectId;
        case bson_type::Document: return ElementType::Document;
        case bson_type::Array: return ElementType::Array;
        default: return ElementType::Other;
    }
}

inline std::optional<double> BsonReader::Number() const {
    switch (type_) {
        case bson_type::Int32: return static_cast<double>(Int32());
        case bson_type::Int64: return static_cast<double>(Int64());
        case bson_type::Double: return Double();
        default: return std::nullopt;
    }
}

inline ObjectId BsonReader::Oid() const {
    ObjectId::Bytes bytes;
    std::memcpy(bytes.data(), data_ + value_, 12);
    return ObjectId(bytes);
}

}  // namespace engine::docdb
