#pragma once
// A bare mail address as the address grammar writes it: a local part (dot-atom or quoted
// string), "@", and a domain (dot-atom or a bracketed literal). Display names, angle
// brackets, comments and folding white space outside quotes are not addresses here.

#include <string_view>

bool IsBareMailAddress(std::string_view text);
