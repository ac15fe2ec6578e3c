/*
 * Converts single cells to whole numbers, decimals and flags, and formats decimals and flags as
 * cells. Each reader trims the cell, demands that the whole remaining text parses, and assigns out
 * only on success. On failure it puts the reason into why and returns false, so the caller's
 * earlier value survives.
 */
#include "game/tools/SheetCells.h"

#include <charconv>
#include <cmath>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

std::string TrimCell(std::string_view cell) {
    while (!cell.empty() && IsBlank(cell.front())) cell.remove_prefix(1);
    while (!cell.empty() && IsBlank(cell.back())) cell.remove_suffix(1);
    return std::string(cell);
}

bool ReadWholeCell(std::string_view cell, std::int64_t min, std::int64_t max, std::int64_t& out, std::string& why) {
    std::string text = TrimCell(cell);
    std::string_view digits = text;
    // from_chars accepts a minus sign but not a plus, so the plus is taken off first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Text such as 12a stops the parser early and is refused here. A number too large even for 64
    // bits passes this test, so that it is reported as out of range and not as malformed.
    if (digits.empty() || end != digits.data() + digits.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        why = "\"" + std::string(cell) + "\" is not a whole number";
        return false;
    }
    if (ec == std::errc::result_out_of_range || value < min || value > max) {
        why = text + " is outside " + std::to_string(min) + ".." + std::to_string(max);
        return false;
    }
    out = value;
    return true;
}

bool ReadDecimalCell(std::string_view cell, float& out, std::string& why) {
    std::string text = TrimCell(cell);
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    float value = 0.f;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    const bool complete = !digits.empty() && end == digits.data() + digits.size();
    if (!complete || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        why = "\"" + std::string(cell) + "\" is not a number" +
              (text.find(',') != std::string::npos ? " (decimals take a point)" : "");
        return false;
    }
    // from_chars also accepts inf and nan, which the isfinite test refuses; 1e40 is refused as out
    // of range. The exponent form is otherwise allowed, so 1e3 reads as 1000.
    if (ec == std::errc::result_out_of_range || !std::isfinite(value)) {
        why = text + " does not fit a float";
        return false;
    }
    out = value;
    return true;
}

bool ReadFlagCell(std::string_view cell, bool& out, std::string& why) {
    std::string text = Upper(TrimCell(cell));
    if (text == "TRUE" || text == "FALSE" || text.empty()) {
        out = text == "TRUE";
        return true;
    }
    why = "\"" + std::string(cell) + "\" is not TRUE, FALSE or empty";
    return false;
}

std::string DecimalCell(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built up to the returned end. The
    // buffer has room for the shortest form of any float.
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}

std::string FlagCell(bool value) { return value ? "TRUE" : "FALSE"; }
