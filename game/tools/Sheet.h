#pragma once
// Spreadsheet text as designers save it: CSV with a header row (comma, double-quote quoting, CR LF
// or LF line ends, UTF-8 with or without a byte-order mark, the last row with or without a line
// end), or tab-separated text, the form a block of copied cells takes, with the same quoting.
//
//   Sheet sheet;
//   std::string error;
//   if (!ReadSheet(text, ',', sheet, error)) Log::Error("skills.csv: " + error);
//   sheet.Header[0], sheet.Rows[0].Line, sheet.Rows[0].Cells[3]

#include <string>
#include <string_view>
#include <vector>

struct SheetRow {
    int Line = 0;  // the row number the spreadsheet shows; the header is row 1
    std::vector<std::string> Cells;
};

struct Sheet {
    std::vector<std::string> Header;  // empty for an empty text
    std::vector<SheetRow> Rows;       // every row after the header; blank lines are left out
};

// False with "row N: what is wrong" for a quoted cell that is never closed or text after a
// closing quote.
bool ReadSheet(std::string_view text, char separator, Sheet& out, std::string& error);

// The text of rows of cells: a cell holding the separator, a quote, a line break or white space
// at either end is quoted; rows end with a line feed.
std::string WriteSheet(const std::vector<std::vector<std::string>>& rows, char separator);

// The spreadsheet's name of a column: 0 "A", 25 "Z", 26 "AA".
std::string ColumnLetter(int index);

// ',' unless the file name ends in ".tsv" or tabs are asked for.
char SeparatorFor(std::string_view fileName, bool tabs);
