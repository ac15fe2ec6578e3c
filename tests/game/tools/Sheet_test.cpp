/*
 * Checks the text layer under the sheet tools. ReadSheet and WriteSheet are tested for splitting,
 * quoting and row numbers, partly by writing rows and reading them back. The cell helpers are then
 * tested one by one: column letters, separators, whole numbers with bounds, decimals and flags.
 * The readers return false and explain themselves in a string, so the tests look at both the
 * result and the message.
 */
#include "game/tools/Sheet.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/tools/SheetCells.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Puts the header in front of the data rows, so that one comparison covers the whole sheet.
Rows CellsOf(const Sheet& s) {
    Rows out{s.Header};
    for (const SheetRow& r : s.Rows) out.push_back(r.Cells);
    return out;
}

TEST(ReadSheet, ReadsWhatSpreadsheetsSave) {
    struct Case {
        const char* name;
        std::string text;
        char separator;
        Rows cells;
        std::vector<int> lines;  // spreadsheet row of each data row
    };
    const Case cases[] = {
        {"plain", "A,B\n1,2\n", ',', {{"A", "B"}, {"1", "2"}}, {2}},
        {"last row without line end", "A,B\n1,2\n3,4", ',', {{"A", "B"}, {"1", "2"}, {"3", "4"}}, {2, 3}},
        {"CR LF", "A,B\r\n1,2\r\n", ',', {{"A", "B"}, {"1", "2"}}, {2}},
        {"byte-order mark", "\xEF\xBB\xBF" "A,B\n1,2\n", ',', {{"A", "B"}, {"1", "2"}}, {2}},
        {"empty cells stay", "A,B,C\n,,\n1,,3\n", ',', {{"A", "B", "C"}, {"", "", ""}, {"1", "", "3"}}, {2, 3}},
        {"quoted comma and quote", "A,B\n\"x, y\",\"say \"\"hi\"\"\"\n", ',', {{"A", "B"}, {"x, y", "say \"hi\""}}, {2}},
        {"line break in a cell", "A,B\n\"one\ntwo\",2\n3,4\n", ',', {{"A", "B"}, {"one\ntwo", "2"}, {"3", "4"}}, {2, 4}},
        {"CR LF kept inside quotes", "A\r\n\"a\r\nb\"\r\n", ',', {{"A"}, {"a\r\nb"}}, {2}},
        {"blank lines are no rows", "A\n\n1\n\n", ',', {{"A"}, {"1"}}, {3}},
        {"tabs, copied cells", "A\tB\nx, y\t\"q\tr\"\n", '\t', {{"A", "B"}, {"x, y", "q\tr"}}, {2}},
        {"a bar is just text", "A,B\n1|2,3\n", ',', {{"A", "B"}, {"1|2", "3"}}, {2}},
    };
    for (const Case& c : cases) {
        Sheet s;
        std::string error;
        ASSERT_TRUE(ReadSheet(c.text, c.separator, s, error)) << c.name << ": " << error;
        EXPECT_EQ(CellsOf(s), c.cells) << c.name;
        std::vector<int> lines;
        for (const SheetRow& r : s.Rows) lines.push_back(r.Line);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(ReadSheet, RefusesBrokenQuotingNamingTheRow) {
    struct Case {
        const char* text;
        const char* error;
    };
    // An unclosed quote swallows the rest of the text, so the error gives the row where it was
    // opened, 3, and not the last one read.
    const Case cases[] = {
        {"A,B\n1,2\n\"open,3\n4,5\n", "row 3: a quoted cell is never closed"},
        {"A,B\n\"x\"y,2\n", "row 2: text after the closing quote of a cell"},
    };
    for (const Case& c : cases) {
        Sheet s;
        std::string error;
        EXPECT_FALSE(ReadSheet(c.text, ',', s, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(WriteSheet, QuotesWhatWouldNotReadBack) {
    // Holds what needs quotes or care: a comma, quotes, a line break, outer blanks and an empty
    // cell. The same rows must come back with either separator.
    const Rows rows = {{"KeyId", "Word0"}, {"a,b", "say \"x\""}, {"line\nbreak", " padded "}, {"", "plain"}};
    for (char sep : {',', '\t'}) {
        Sheet s;
        std::string error;
        ASSERT_TRUE(ReadSheet(WriteSheet(rows, sep), sep, s, error)) << error;
        EXPECT_EQ(CellsOf(s), rows);
    }
    EXPECT_EQ(WriteSheet({{"a", "b c"}, {"1", "2"}}, ','), "a,b c\n1,2\n");
}

TEST(SheetCells, ColumnLettersAndSeparators) {
    EXPECT_EQ(ColumnLetter(0), "A");
    EXPECT_EQ(ColumnLetter(25), "Z");
    // Letters carry on like spreadsheet columns: 26 is the first with two letters, and 28 is AC.
    EXPECT_EQ(ColumnLetter(26), "AA");
    EXPECT_EQ(ColumnLetter(28), "AC");
    EXPECT_EQ(SeparatorFor("skills.tsv", false), '\t');
    EXPECT_EQ(SeparatorFor("skills.csv", false), ',');
    // The flag wins over the file name, so a .csv name still gives a tab.
    EXPECT_EQ(SeparatorFor("skills.csv", true), '\t');
}

TEST(SheetCells, NumbersReadTheSameInEveryLocale) {
    struct Whole {
        const char* cell;
        std::int64_t min, max;
        bool ok;
        std::int64_t value;
    };
    // Blanks and a stray CR are dropped and both bounds are inclusive: -32768 passes at its own
    // limit while 65536 is one too many for 65535. The twenty digits do not even fit 64 bits and
    // must be refused, not wrapped.
    const Whole wholes[] = {
        {" 42\r", 0, 65535, true, 42}, {"+7", -10, 10, true, 7}, {"-32768", -32768, 32767, true, -32768},
        {"65536", 0, 65535, false, 0}, {"-1", 0, 65535, false, 0},       {"1.5", 0, 100, false, 0},
        {"", 0, 100, false, 0},        {"12abc", 0, 100, false, 0},     {"99999999999999999999", 0, 100, false, 0},
    };
    for (const Whole& w : wholes) {
        std::int64_t v = 0;
        std::string why;
        EXPECT_EQ(ReadWholeCell(w.cell, w.min, w.max, v, why), w.ok) << w.cell;
        if (w.ok) EXPECT_EQ(v, w.value) << w.cell;
        else EXPECT_FALSE(why.empty());
    }
    struct Decimal {
        const char* cell;
        bool ok;
        float value;
    };
    // The whole cell has to be a finite number that a float can hold. 1e40 is beyond the float
    // range of about 3.4e38, and 1.5x fails for the letter left over.
    const Decimal decimals[] = {{"0.02", true, 0.02f}, {" 3 ", true, 3.f},   {"-1.25", true, -1.25f},
                                {"1e-3", true, 0.001f}, {"0,5", false, 0.f}, {"nan", false, 0.f},
                                {"1e40", false, 0.f},   {"", false, 0.f},    {"1.5x", false, 0.f}};
    for (const Decimal& d : decimals) {
        float v = 0.f;
        std::string why;
        EXPECT_EQ(ReadDecimalCell(d.cell, v, why), d.ok) << d.cell;
        if (d.ok) EXPECT_EQ(v, d.value) << d.cell;
    }
    std::string why;
    float v = 0.f;
    ReadDecimalCell("0,5", v, why);
    EXPECT_NE(why.find("decimals take a point"), std::string::npos) << why;
}

TEST(SheetCells, FlagsAndDecimalsWriteBackExactly) {
    for (const char* cell : {"TRUE", "true", "True"}) {
        bool f = false;
        std::string why;
        EXPECT_TRUE(ReadFlagCell(cell, f, why) && f) << cell;
    }
    for (const char* cell : {"FALSE", "false", ""}) {
        // Starts as true so that a reader that returned success without writing the flag would
        // fail here. An empty cell counts as FALSE.
        bool f = true;
        std::string why;
        EXPECT_TRUE(ReadFlagCell(cell, f, why) && !f) << cell;
    }
    for (const char* cell : {"yes", "1", "TRUE!"}) {
        bool f = false;
        std::string why;
        EXPECT_FALSE(ReadFlagCell(cell, f, why)) << cell;
    }
    // These need care when printed: 1/3 has no short decimal form, 3.4e38 is near the top of the
    // range, and -0 has a sign that must not get lost.
    for (float x : {0.1f, 0.02f, 1.f / 3.f, 123456.79f, -0.f, 1e-7f, 3.4e38f}) {
        float back = 0.f;
        std::string why;
        ASSERT_TRUE(ReadDecimalCell(DecimalCell(x), back, why)) << DecimalCell(x);
        // Compares bytes because == treats -0 and 0 as equal.
        EXPECT_EQ(std::memcmp(&back, &x, sizeof x), 0) << DecimalCell(x);
    }
}

}  // namespace
