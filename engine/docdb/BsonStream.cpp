/*
 * Builds a document in one growing buffer, leaving a four-byte gap wherever a length belongs and
 * filling it when that level closes. levels_ holds the gaps still open, End closes the innermost,
 * and Finish closes the rest, copies the bytes into a Document and marks it broken if a limit was
 * passed. Writers on one thread hand the buffer on through spareBytes.
 */
#include "engine/docdb/BsonStream.h"

#include <bson/bson.h>

#include <algorithm>
#include <cmath>

namespace engine::docdb {

// ---- BsonWriter

namespace {

constexpr std::size_t kMaxDocumentBytes = 0x7FFFFFFF;

// The buffer of the last finished writer, kept for the next one: a document grows to the same
// size every time it is written.
thread_local std::unique_ptr<std::uint8_t[]> spareBytes;
// Valid only while spareBytes is set: the constructor takes the buffer but leaves this number as
// it was.
thread_local std::size_t spareCapacity = 0;

}  // namespace

BsonWriter::BsonWriter() {
    buf_.Bytes = std::move(spareBytes);
    buf_.Capacity = buf_.Bytes ? spareCapacity : 0;
    levels_.reserve(8);
    levels_.push_back(Level{0, 0, false});
    Room(4);  // the length, set by Finish
}

BsonWriter::~BsonWriter() {
    // spareBytes is empty here unless another writer on this thread ended meanwhile; the larger of
    // the two buffers is then kept.
    if (buf_.Capacity > spareCapacity || !spareBytes) {
        spareBytes = std::move(buf_.Bytes);
        spareCapacity = buf_.Capacity;
    }
}

void BsonWriter::Grow(std::size_t n) {
    // With 4096 bytes of capacity, 4000 used and 5000 wanted, 8192 is still below 9000, so the new
    // buffer gets 16384.
    std::size_t capacity = std::max<std::size_t>(buf_.Capacity * 2, 4096);
    while (capacity < size_ + n) capacity *= 2;
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (size_) std::memcpy(bytes.get(), buf_.Bytes.get(), size_);
    buf_.Bytes = std::move(bytes);
    buf_.Capacity = capacity;
}

std::uint8_t* BsonWriter::LongIndexHead(std::uint8_t type, std::uint32_t index, std::size_t valueSize) {
    char digits[10];
    int n = 0;
    // The digits come out lowest first and are written back to front: 1234 is held as 4, 3, 2, 1.
    do {
        digits[n++] = static_cast<char>('0' + index % 10);
        index /= 10;
    } while (index);
    std::uint8_t* at = Room(static_cast<std::size_t>(n) + 2 + valueSize);
    *at++ = type;
    while (n) *at++ = static_cast<std::uint8_t>(digits[--n]);
    *at++ = 0;
    return at;
}

void BsonWriter::String(Name name, std::string_view value) {
    if (value.size() >= kMaxDocumentBytes) {
        intact_ = false;
        value = {};
    }
    std::uint8_t* at = Head(bson_type::String, name, value.size() + 5);
    // The stored length counts the closing NUL but not itself: "abc" stores 4 and takes 8 bytes.
    Put32(at, static_cast<std::uint32_t>(value.size() + 1));
    if (!value.empty()) std::memcpy(at + 4, value.data(), value.size());
    at[4 + value.size()] = 0;
}

void BsonWriter::Open(std::uint8_t type, Name name) {
    std::uint8_t* length = Head(type, name, 4);
    // The place of the length is kept as an offset, since Grow may move the buffer before End
    // fills it.
    levels_.push_back(Level{static_cast<std::size_t>(length - buf_.Bytes.get()), 0, type == bson_type::Array});
}

void BsonWriter::End() {
    // The outermost level is left for Finish to close.
    if (levels_.size() < 2) return;
    *Room(1) = 0;
    const Level level = levels_.back();
    levels_.pop_back();
    // Taken after the terminator is written, because the length covers it and its own four bytes:
    // an empty document is 5 long.
    const std::size_t length = size_ - level.Start;
    if (length > kMaxDocumentBytes) intact_ = false;
    Put32(buf_.Bytes.get() + level.Start, static_cast<std::uint32_t>(length));
}

Document BsonWriter::Finish() {
    while (levels_.size() > 1) End();
    *Room(1) = 0;
    if (size_ > kMaxDocumentBytes) {
        Document broken;
        broken.MarkBroken();
        return broken;
    }
    Put32(buf_.Bytes.get(), static_cast<std::uint32_t>(size_));
    // libbson copies the bytes, so the buffer stays with the writer and can be reused.
    bson_t* made = bson_new_from_data(buf_.Bytes.get(), size_);
    Document doc = Document::Adopt(made);
    if (!made || !intact_) doc.MarkBroken();
    return doc;
}

// ---- BsonReader

std::optional<std::int64_t> BsonReader::Whole() const {
    switch (type_) {
        case bson_type::Int32: return Int32();
        case bson_type::Int64: return Int64();
        case bson_type::Double: {
            const double d = Double();
            // 2^63 is exactly representable; every double below it in magnitude converts safely.
            if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                return static_cast<std::int64_t>(d);
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

}  // namespace engine::docdb
