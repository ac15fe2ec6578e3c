/*
 * Tests whether a text has the form of a mail address, without changing or storing anything.
 * IsBareMailAddress splits it at the last "@" and offers each side to two checks, plain dotted
 * text or a delimited form, one of which must accept it. An empty side fails both.
 */
#include "game/frontend/EmailAddress.h"

#include <cctype>
#include <cstring>

namespace {

bool IsAtext(char c) {
    // isalnum is undefined for negative values other than EOF, hence the cast; the 0x80 limit
    // drops letters that a locale may add above ASCII.
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) && u < 0x80) return true;
    // strchr also finds the terminating zero, so a zero byte is ruled out first.
    return c != '\0' && std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr;
}

// dot-atom-text: atoms of atext joined by single dots.
bool DotAtom(std::string_view s) {
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '.') {
            // Index i + 1 exists, because a dot in last place was refused above.
            if (s[i + 1] == '.') return false;
        } else if (!IsAtext(s[i])) {
            return false;
        }
    }
    return true;
}

// quoted-string without folding outside the quotes: printable text, blanks, and pairs escaped
// by a backslash.
bool QuotedString(std::string_view s) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\\') {
            // A backslash just before the last quote would escape that quote and leave the string
            // open.
            if (i + 2 >= s.size()) return false;
            unsigned char next = static_cast<unsigned char>(s[++i]);
            if (next < 0x20 || next == 0x7f) return next == '\t';
            continue;
        }
        if (c == '"') return false;
        if (c == ' ' || c == '\t') continue;
        if (c < 33 || c > 126) return false;
    }
    return true;
}

bool DomainLiteral(std::string_view s) {
    if (s.size() < 2 || s.front() != '[' || s.back() != ']') return false;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The gap from 91 to 93 leaves out both brackets and the backslash.
        bool dtext = (c >= 33 && c <= 90) || (c >= 94 && c <= 126);
        if (!dtext) return false;
    }
    return true;
}

}  // namespace

bool IsBareMailAddress(std::string_view text) {
    // The domain never holds "@" or a quote, so the last "@" splits the address.
    std::size_t at = text.rfind('@');
    if (at == std::string_view::npos) return false;
    std::string_view local = text.substr(0, at), domain = text.substr(at + 1);
    bool localOk = DotAtom(local) || QuotedString(local);
    bool domainOk = DotAtom(domain) || DomainLiteral(domain);
    return localOk && domainOk;
}
