#pragma once
// The interest group of a match: every networked object of the match carries it, so that a
// client sees only the objects of its own match.

#include <string_view>

#include "engine/net/Guid.h"

struct MatchExtensions {
    // The MD5 digest of the code's UTF-8 bytes, in digest order. The empty code gives the group
    // of a player object that belongs to no match.
    static engine::Guid ToGuid(std::string_view id);
};
