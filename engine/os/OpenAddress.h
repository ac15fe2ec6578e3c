#pragma once
// Opens a web or mail address with the desktop's opener. Only http, https and mailto addresses
// are opened; anything else (files, scripts, other programs' schemes) is refused.

#include <string>
#include <string_view>

namespace engine::os {

bool IsOpenableAddress(std::string_view address);
// False (and a log line) when the address is refused or no opener could start.
bool OpenAddress(const std::string& address);

}  // namespace engine::os
