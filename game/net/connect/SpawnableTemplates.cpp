/*
 * Keeps one process-wide list of template names in the order of their first adding; All hands out
 * that live list, not a copy.
 */
#include "game/net/connect/SpawnableTemplates.h"

#include <algorithm>

namespace {
std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

void SpawnableTemplates::Add(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (std::find(Names().begin(), Names().end(), name) == Names().end()) Names().push_back(name);
}

const std::vector<std::string>& SpawnableTemplates::All() { return Names(); }
