#pragma once
// The guards of an operation called on the wrong side: a server-side fighting operation where no
// server runs, a client call's receiver where no client runs. Each logs naming the operation and
// tells the caller to stop.

#include <string_view>

namespace battle {

// True (after the warning) when no server runs in this process.
bool NoServer(std::string_view signature);

}  // namespace battle

namespace battle {

// True (after the error) when no client runs in this process: a client call's receiver stops.
bool NoClient(std::string_view signature);

}  // namespace battle
