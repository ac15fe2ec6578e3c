/*
 * Turns values into text and fills numbered holes in a format string. FormatArgs walks the string
 * and gives each valid hole's argument and spec to ToText, which picks a number style by the
 * spec's first character or falls back to the plain form. Malformed holes are copied as written
 * instead of failing, so a mistake shows up in the output.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

// Gives the fewest digits that read back as the same float. It has its own overload because
// widening to double first would turn 0.1f into 0.10000000149011612.
std::string Shortest(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Shortest(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Fixed(double v, int decimals) {
    // Room for the largest double: 309 digits, a sign, a point and the 99 decimals SpecDigits
    // allows make 410 characters.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // Drops the sign of a number that rounds to zero: -0.004 with two decimals prints as 0.00, not
    // -0.00.
    if (s == "-0" || (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)) s.erase(0, 1);
    return s;
}

std::string Grouped(double v, int decimals) {
    std::string s = Fixed(v, decimals);
    bool neg = !s.empty() && s[0] == '-';
    // The sign is left out of the grouping, or -123 would become -,123.
    std::size_t start = neg ? 1 : 0;
    std::size_t dot = s.find('.');
    std::size_t intEnd = dot == std::string::npos ? s.size() : dot;
    std::string out;
    for (std::size_t i = start; i < intEnd; ++i) {
        out.push_back(s[i]);
        // A comma follows a digit when the digits still to come before the point are a multiple of
        // three: 1234567.5 with one decimal gives 1,234,567.5.
        std::size_t left = intEnd - i - 1;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return (neg ? "-" : "") + out + s.substr(intEnd);
}

double AsDouble(const FormatArg& a) {
    return std::visit(
        [](const auto& x) -> double {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) return 0.0;
            else return static_cast<double>(x);
        },
        a);
}

// Bools are left out so that they print as True or False even with a spec.
bool IsNumber(const FormatArg& a) { return !std::holds_alternative<std::string>(a) && !std::holds_alternative<bool>(a); }

// Reads the number after the kind letter: F3 gives 3, while F alone or F2x gives the fallback.
int SpecDigits(std::string_view spec, int fallback) {
    if (spec.size() <= 1) return fallback;
    int n = 0;
    for (char c : spec.substr(1)) {
        if (c < '0' || c > '9') return fallback;
        n = n * 10 + (c - '0');
        // Stopping here keeps n from overflowing on a long run of digits.
        if (n > 99) return 99;
    }
    return n;
}

}  // namespace

// A spec that doesn't fit the value, such as D on a float or any spec on a string, is ignored and
// the plain form is used.
std::string ToText(const FormatArg& value, std::string_view spec) {
    if (!spec.empty() && IsNumber(value)) {
        char kind = spec[0];
        if (kind == 'F' || kind == 'f') return Fixed(AsDouble(value), SpecDigits(spec, 2));
        if (kind == 'N' || kind == 'n') return Grouped(AsDouble(value), SpecDigits(spec, 2));
        if ((kind == 'D' || kind == 'd') && !std::holds_alternative<float>(value) &&
            !std::holds_alternative<double>(value)) {
            // Padding works on the digits without the sign, so -7 with D3 becomes -007. A number
            // already wider is not cut.
            std::string digits = ToText(value);
            bool neg = !digits.empty() && digits[0] == '-';
            if (neg) digits.erase(0, 1);
            int width = SpecDigits(spec, 0);
            if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
            return (neg ? "-" : "") + digits;
        }
        // Only the characters after the point count, as the number of decimals: 0.00 and #.## both
        // give two, and 000 prints 5 as 5.
        if (kind == '0' || kind == '#') {
            std::size_t dot = spec.find('.');
            int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(spec.size() - dot - 1);
            return Fixed(AsDouble(value), decimals);
        }
    }
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) return x;
            else if constexpr (std::is_same_v<T, bool>) return x ? "True" : "False";
            else if constexpr (std::is_same_v<T, float>) return Shortest(x);
            else if constexpr (std::is_same_v<T, double>) return Shortest(x);
            else return std::to_string(x);
        },
        value);
}

std::string FormatArgs(std::string_view fmt, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(fmt.size() + 16 * args.size());
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '{') {
            // Doubled braces are handled before holes, so {{{0}}} with the argument 5 gives {5}.
            if (i + 1 < fmt.size() && fmt[i + 1] == '{') {
                out.push_back('{');
                ++i;
                continue;
            }
            std::size_t close = fmt.find('}', i);
            // An opening brace without a closing one: the rest of the string is copied unchanged.
            if (close == std::string_view::npos) {
                out.append(fmt.substr(i));
                break;
            }
            std::string_view hole = fmt.substr(i + 1, close - i - 1);
            std::string_view spec;
            // Splits at the first colon: {1:F2} is argument 1 with the spec F2.
            std::size_t colon = hole.find(':');
            std::string_view index = hole;
            if (colon != std::string_view::npos) {
                spec = hole.substr(colon + 1);
                index = hole.substr(0, colon);
            }
            std::size_t n = 0;
            auto r = std::from_chars(index.data(), index.data() + index.size(), n);
            // The index must be digits throughout and within args. With two arguments, {2}, {x}
            // and {0,5} all stay in the text as they are.
            if (r.ec == std::errc() && r.ptr == index.data() + index.size() && !index.empty() && n < args.size()) {
                out.append(ToText(args[n], spec));
            } else {
                out.append(fmt.substr(i, close - i + 1));
            }
            // Moves to the closing brace; the loop's own step then passes it.
            i = close;
        } else if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') {
            out.push_back('}');
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace engine
