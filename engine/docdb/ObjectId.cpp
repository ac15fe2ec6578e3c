/*
 * Makes object ids and converts them to and from hexadecimal text. New ids are random in every
 * byte, without the timestamp and counter of the usual BSON scheme, so they do not sort by age.
 * Malformed text gives nullopt or an InvalidId error.
 */
#include "engine/docdb/ObjectId.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Hex.h"

namespace engine::docdb {
namespace {

bool FillRandom(std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // May deliver fewer bytes than asked or be interrupted by a signal, so the loop carries on
        // from done.
        ssize_t n = getrandom(out + done, size - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ObjectId ObjectId::New() {
    Bytes bytes{};
    if (!FillRandom(bytes.data(), bytes.size())) {
        // Guessable account ids would be worse than stopping: there is no safe fallback.
        std::fputs("engine::docdb: the system random source failed\n", stderr);
        std::abort();
    }
    return ObjectId(bytes);
}

std::optional<ObjectId> ObjectId::TryParse(std::string_view text) {
    // Keeps the digit pairs read below within the text.
    if (text.size() != 24) return std::nullopt;
    Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int hi = HexDigit(text[2 * i]);
        int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high half: "1f" gives 1 * 16 + 15 = 31.
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return ObjectId(bytes);
}

Result<ObjectId> ObjectId::Parse(std::string_view text) {
    if (auto id = TryParse(text)) return *id;
    return MakeError(ErrorCode::InvalidId, "an id must be 24 hexadecimal digits");
}

std::string ObjectId::ToHex() const {
    return engine::ToHex(bytes_.data(), bytes_.size());
}

bool ObjectId::IsEmpty() const {
    for (auto b : bytes_)
        if (b != 0) return false;
    return true;
}

}  // namespace engine::docdb
