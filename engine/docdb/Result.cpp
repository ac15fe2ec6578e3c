/*
 * Gives error codes the lower-case words that open an error's text, as in "decode: damaged
 * document".
 */
#include "engine/docdb/Result.h"

namespace engine::docdb {

const char* ToString(ErrorCode code) {
    switch (code) {
        case ErrorCode::InvalidId: return "invalid id";
        case ErrorCode::NotFound: return "not found";
        case ErrorCode::MultipleMatches: return "multiple matches";
        case ErrorCode::DuplicateKey: return "duplicate key";
        case ErrorCode::InvalidArgument: return "invalid argument";
        case ErrorCode::Decode: return "decode";
        case ErrorCode::Closed: return "closed";
        case ErrorCode::Unavailable: return "unavailable";
        case ErrorCode::Storage: return "storage";
    }
    // Reached only by a value outside the enumeration. With no default case above, compilers can
    // warn about a code left without words.
    return "unknown";
}

std::string Error::ToString() const { return std::string(docdb::ToString(Code)) + ": " + Message; }

}  // namespace engine::docdb
