// libbson's own check reads every element name through its UTF-8 decoder, a large part of
// reading a stored document; the names the game stores are ASCII, which needs no decoding.
// Documents holding kinds of element the game never writes get libbson's full check.

#include "engine/docdb/BsonBytes.h"

#include <bson/bson.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/docdb/BsonStream.h"

namespace engine::docdb {
namespace {

// Tests eight bytes at a time for a set top bit, then the remainder singly: a 10-byte name takes
// one word and two bytes.
bool Ascii(std::string_view s) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        // Copied rather than cast, since the name may start at an unaligned address.
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) & 0x80) return false;
    return true;
}

bool LibbsonCheck(const std::uint8_t* data, std::size_t size, std::string& problem) {
    bson_t view;
    // Makes a view over the caller's bytes without copying them.
    if (!bson_init_static(&view, data, size)) {
        problem = "bad length";
        return false;
    }
    bson_error_t error;
    if (!bson_validate_with_error(&view, BSON_VALIDATE_NONE, &error)) {
        problem = error.message;
        return false;
    }
    return true;
}

}  // namespace

// Walks nested documents with its own stack of readers instead of recursion, so deep nesting does
// not use up the call stack. The problem text is written only on failure.
bool CheckBson(const std::uint8_t* data, std::size_t size, std::string& problem) {
    BsonReader top(data, size);
    if (!top.Readable()) {
        problem = "bad length";
        return false;
    }
    std::vector<BsonReader> open;
    open.reserve(8);
    open.push_back(top);
    while (!open.empty()) {
        BsonReader& r = open.back();
        if (!r.Next()) {
            // Next returns false both at the end and on damage, so the two must be told apart
            // before the parent resumes.
            if (r.Damaged()) {
                problem = "corrupt BSON";
                return false;
            }
            open.pop_back();
            continue;
        }
        const std::string_view key = r.Key();
        if (!Ascii(key) && !bson_utf8_validate(key.data(), key.size(), false)) {
            problem = "invalid UTF-8 in an element name";
            return false;
        }
        switch (r.TypeCode()) {
            case bson_type::Document:
            case bson_type::Array: {
                BsonReader child = r.Child();
                if (!child.Readable()) {
                    problem = "corrupt embedded document";
                    return false;
                }
                // Growing the vector may move its readers, which would leave the reference
                // dangling.
                open.push_back(child);  // `r` is not used past this point
                break;
            }
            case bson_type::Double:
            case bson_type::String:
            case bson_type::ObjectId:
            case bson_type::Bool:
            case bson_type::Date:
            case bson_type::Null:
            case bson_type::Int32:
            case bson_type::Int64: break;
            // Hands over the whole document from its start, so libbson's verdict replaces what
            // this walk has found so far.
            default: return LibbsonCheck(data, size, problem);
        }
    }
    return true;
}

// Keeps _id and the named top-level elements in their stored order, copying their bytes without
// decoding values. A requested name that is absent is simply left out.
Result<Document> ProjectBytes(const std::uint8_t* data, std::size_t size, const Fields& fields) {
    BsonReader top(data, size);
    if (!top.Readable()) return MakeError(ErrorCode::Decode, "damaged document: bad length");
    std::vector<std::string_view> kept;
    bool all = true;
    std::size_t keptBytes = 0;
    while (top.Next()) {
        const std::string_view key = top.Key();
        if (key == "_id" || std::find(fields.begin(), fields.end(), key) != fields.end()) {
            kept.push_back(top.ElementBytes());
            keptBytes += kept.back().size();
        } else {
            all = false;
        }
    }
    // Checked before either successful return, so elements gathered ahead of the damage are never
    // passed off as a document.
    if (top.Damaged()) return MakeError(ErrorCode::Decode, "damaged document: corrupt BSON");
    // Nothing was dropped, so the original bytes already are the answer.
    if (all) return Document::FromBytes(data, size);
    // Four bytes are held for the length, which is known only at the end. Kept elements of 17 and
    // 8 bytes give 4 + 25 + 1 = 30, the last byte being the terminator.
    std::vector<std::uint8_t> out(4);
    out.reserve(keptBytes + 5);
    for (std::string_view element : kept) out.insert(out.end(), element.begin(), element.end());
    out.push_back(0);
    const auto n = static_cast<std::uint32_t>(out.size());
    // BSON lengths are little-endian and count themselves; shifting writes them that way on any
    // host.
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    return Document::FromBytes(out.data(), out.size());
}

}  // namespace engine::docdb
