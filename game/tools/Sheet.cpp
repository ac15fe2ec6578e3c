/*
 * Converts between separated text and rows of cells, in both directions. ReadSheet walks the text
 * once, gathering characters into a cell, cells into a row and rows into the sheet; a quoted cell
 * is consumed by an inner loop of its own. WriteSheet does the reverse and puts quotes around the
 * cells that NeedsQuotes picks. Nothing is kept between calls.
 */
#include "game/tools/Sheet.h"

namespace {

bool NeedsQuotes(const std::string& cell, char separator) {
    if (cell.empty()) return false;
    if (cell.find_first_of(std::string{separator, '"', '\n', '\r'}) != std::string::npos) return true;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return blank(cell.front()) || blank(cell.back());
}

}  // namespace

bool ReadSheet(std::string_view text, char separator, Sheet& out, std::string& error) {
    // Clears what an earlier read left. After a failure, out still holds the rows completed before
    // the fault, so callers must go by the return value.
    out = {};
    // Left in place, the mark would become part of the first header cell, and a quote after it
    // would no longer open a quoted cell.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> row;
    std::string cell;
    int line = 1;       // spreadsheet row of the record being read
    int rowStart = 1;
    bool rowHasContent = false;  // a blank line is no row
    // The last cell of a row has no separator after it, so it is added here. The first row with
    // content becomes the header, even after blank lines.
    auto endRow = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        if (rowHasContent) {
            if (out.Header.empty() && out.Rows.empty()) out.Header = std::move(row);
            else out.Rows.push_back({rowStart, std::move(row)});
        }
        row.clear();
        rowHasContent = false;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // A quote opens a quoted cell only at the cell's start; in 5" it is an ordinary character.
        // The text "a ""b""" reads as a "b".
        if (c == '"' && cell.empty()) {
            // A quoted cell runs to the next lone quote; "" inside stands for one quote.
            const int opened = line;
            rowHasContent = true;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char q = text[i];
                if (q == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (q == '\n') ++line;
                cell += q;
                ++i;
            }
            if (!closed) {
                error = "row " + std::to_string(opened) + ": a quoted cell is never closed";
                return false;
            }
            // The finished cell is not stored here. The next turn of the outer loop meets the
            // separator or line end and stores it.
            if (i < text.size() && text[i] != separator && text[i] != '\n' && text[i] != '\r') {
                error = "row " + std::to_string(opened) + ": text after the closing quote of a cell";
                return false;
            }
            continue;
        }
        if (c == separator) {
            rowHasContent = true;
            row.push_back(std::move(cell));
            cell.clear();
            ++i;
            continue;
        }
        // Only the CR of a CR LF pair is dropped, without marking the row as having content, so a
        // blank line stays blank. A lone CR is kept as cell text.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (c == '\n') {
            endRow();
            ++line;
            rowStart = line;
            ++i;
            continue;
        }
        rowHasContent = true;
        cell += c;
        ++i;
    }
    // Stores a last row that has no line end. A text ending in a line feed leaves nothing pending,
    // so no extra row appears.
    if (rowHasContent || !cell.empty()) endRow();
    return true;
}

std::string WriteSheet(const std::vector<std::vector<std::string>>& rows, char separator) {
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += separator;
            const std::string& cell = row[c];
            if (!NeedsQuotes(cell, separator)) {
                out += cell;
                continue;
            }
            out += '"';
            for (char ch : cell) {
                if (ch == '"') out += '"';
                out += ch;
            }
            out += '"';
        }
        out += '\n';
    }
    return out;
}

std::string ColumnLetter(int index) {
    std::string letters;
    // There is no zero digit in this numbering, hence the n - 1 in each step. Index 27 starts with
    // n = 28, gives B, goes on with n = 1 and gives A: "AB".
    for (int n = index + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

char SeparatorFor(std::string_view fileName, bool tabs) {
    if (tabs) return '\t';
    // The length test comes first because size() - 4 would wrap around for a shorter name and make
    // substr throw. The ending must be in lower case.
    return fileName.size() >= 4 && fileName.substr(fileName.size() - 4) == ".tsv" ? '\t' : ',';
}
