#pragma once
// Account ids are a connection's credential: logs show only their last four characters.

#include <cstddef>
#include <string>

inline std::string MaskedId(const std::string& id) {
    constexpr std::size_t kShown = 4;
    if (id.size() <= kShown) return std::string(id.size(), '*');
    return std::string(id.size() - kShown, '*') + id.substr(id.size() - kShown);
}
