#pragma once
// The guard of a server-side fighting operation called where no server runs: logs the warning
// naming it and tells the caller to stop.

#include <string_view>

namespace battle {

// True (after the warning) when no server runs in this process.
bool NoServer(std::string_view signature);

}  // namespace battle
