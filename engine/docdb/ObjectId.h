#pragma once
// The 12-byte key of a document. Its text form is 24 hexadecimal digits. New ids are all
// random: they name accounts, so one id must not tell anything about another.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/docdb/Result.h"

namespace engine::docdb {

class ObjectId {
public:
    using Bytes = std::array<std::uint8_t, 12>;

    ObjectId() = default;  // the empty id: all bytes zero
    explicit ObjectId(const Bytes& bytes) : bytes_(bytes) {}

    // Twelve bytes from the operating system's cryptographic random source.
    static ObjectId New();
    // Exactly 24 hexadecimal digits, either case; anything else is an InvalidId error.
    static Result<ObjectId> Parse(std::string_view text);
    static std::optional<ObjectId> TryParse(std::string_view text);

    std::string ToHex() const;  // lower case
    bool IsEmpty() const;
    const Bytes& Data() const { return bytes_; }

    friend auto operator<=>(const ObjectId&, const ObjectId&) = default;
    friend bool operator==(const ObjectId&, const ObjectId&) = default;

private:
    Bytes bytes_{};
};

}  // namespace engine::docdb
