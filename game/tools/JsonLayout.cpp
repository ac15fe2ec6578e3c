/*
 * Turns a LayoutNode tree into indented JSON text. Format walks down from the root and picks for
 * each object or array between a single line, filled lines and one member or element per line.
 * Compact supplies the single-line text that is both measured for this choice and printed, and
 * Fill packs such texts into lines. The functions keep no state and leave the tree unchanged, so
 * the same tree and flag give the same text.
 */
#include "game/tools/JsonLayout.h"

namespace {

constexpr std::size_t kWidth = 119;
// An object of plain values stays on one line while this much room is left after it.
constexpr std::size_t kInlineSlack = 12;
// A record of plain values this short is filled into lines beside its neighbours.
constexpr std::size_t kShortRecord = 40;

using Kind = LayoutNode::Kind;

std::string Quote(const std::string& name) { return engine::json::Dump(nlohmann::json(name)); }

bool IsValue(const LayoutNode& n) { return n.Type == Kind::Value; }

// Looks one level down only. A node with no members and no items passes, so an empty list counts
// as a list of plain values and stays fillable.
bool AllValues(const LayoutNode& n) {
    for (const auto& [name, m] : n.Members)
        if (!IsValue(m)) return false;
    for (const auto& i : n.Items)
        if (!IsValue(i)) return false;
    return true;
}

std::string Compact(const LayoutNode& n) {
    if (n.Type == Kind::Value) return n.Text;
    std::string out;
    if (n.Type == Kind::Object) {
        out = "{";
        for (std::size_t i = 0; i < n.Members.size(); ++i) {
            if (i > 0) out += ", ";
            out += Quote(n.Members[i].first) + ": " + Compact(n.Members[i].second);
        }
        return out + "}";
    }
    out = "[";
    for (std::size_t i = 0; i < n.Items.size(); ++i) {
        if (i > 0) out += ", ";
        out += Compact(n.Items[i]);
    }
    return out + "]";
}

// A member that can sit beside others on a filled line: a plain value or a list of them.
bool Fillable(const LayoutNode& n) { return IsValue(n) || (n.Type == Kind::Array && AllValues(n)); }

// Packs greedily and never splits a unit, so one longer than the width gets a line to itself. The
// result has no line feed at its end; the caller adds it before the closing bracket.
std::string Fill(const std::vector<std::string>& units, const std::string& indent) {
    std::string out, line;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::string piece = units[i] + (i + 1 < units.size() ? "," : "");
        // The comma is already part of the piece, so it counts towards the width. With an indent
        // of 4 and 100 characters on the line, a piece of 14 makes 119 and stays, while one of 15
        // starts a new line.
        if (!line.empty() && indent.size() + line.size() + 1 + piece.size() > kWidth) {
            out += indent + line + "\n";
            line = piece;
        } else {
            line = line.empty() ? piece : line + " " + piece;
        }
    }
    return out + indent + line;
}

std::string Format(const LayoutNode& n, const std::string& indent, bool onePerLine) {
    const std::string next = indent + "  ";
    if (n.Type == Kind::Value) return n.Text;
    if (n.Type == Kind::Object) {
        if (n.Members.empty()) return "{}";
        const std::string compact = Compact(n);
        // At an indent of 4 the compact text may take 103 characters, since 4 + 103 + 12 = 119. An
        // object that holds a list fails AllValues and is broken into lines however short it is.
        if (AllValues(n) && indent.size() + compact.size() + kInlineSlack <= kWidth) return compact;
        bool fillable = true;
        for (const auto& [name, m] : n.Members) fillable = fillable && Fillable(m);
        if (fillable) {
            std::vector<std::string> units;
            for (const auto& [name, m] : n.Members) units.push_back(Quote(name) + ": " + Compact(m));
            return "{\n" + Fill(units, next) + "\n" + indent + "}";
        }
        std::string out = "{\n";
        for (std::size_t i = 0; i < n.Members.size(); ++i) {
            out += next + Quote(n.Members[i].first) + ": " + Format(n.Members[i].second, next, onePerLine);
            out += i + 1 < n.Members.size() ? ",\n" : "\n";
        }
        return out + indent + "}";
    }
    if (n.Items.empty()) return "[]";
    bool allShort = true;
    for (const auto& item : n.Items)
        allShort = allShort && item.Type == Kind::Object && AllValues(item) && Compact(item).size() <= kShortRecord;
    if (!onePerLine && (AllValues(n) || allShort)) {
        const std::string compact = Compact(n);
        if (indent.size() + compact.size() + 10 <= kWidth) return compact;
        std::vector<std::string> units;
        for (const auto& item : n.Items) units.push_back(Compact(item));
        return "[\n" + Fill(units, next) + "\n" + indent + "]";
    }
    std::string out = "[\n";
    for (std::size_t i = 0; i < n.Items.size(); ++i) {
        // With onePerLine, a record is written compactly whatever its width, so lists nested in it
        // stay on its line too.
        out += next + (onePerLine && !AllValues(n) ? Compact(n.Items[i]) : Format(n.Items[i], next, onePerLine));
        out += i + 1 < n.Items.size() ? ",\n" : "\n";
    }
    return out + indent + "]";
}

}  // namespace

std::string LayoutJson(const LayoutNode& root, bool oneElementPerLine) {
    return Format(root, "", oneElementPerLine) + "\n";
}
