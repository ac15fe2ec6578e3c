#pragma once
// The few UTF-8 operations the text controls need: counting and dropping whole characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui::utf8 {

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

inline std::size_t Length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

// Removes the last whole character; nothing on an empty text.
inline void PopBack(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if (!IsContinuation(c)) break;
    }
}

// Splits into whole characters (each one to four bytes); a stray continuation byte is its own piece.
template <class F>
void ForEachChar(std::string_view s, F&& f) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i + 1;
        while (j < s.size() && IsContinuation(static_cast<unsigned char>(s[j]))) ++j;
        f(s.substr(i, j - i));
        i = j;
    }
}

}  // namespace engine::ui::utf8
