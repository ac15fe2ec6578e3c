#pragma once
// The system clipboard when a window exists, else a value kept in the process.

#include <string>

namespace engine::os {

class Clipboard {
public:
    static void SetText(const std::string& text);
    static std::string GetText();
};

}  // namespace engine::os
