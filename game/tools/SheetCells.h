#pragma once
// Reading one spreadsheet cell into a table field, and writing a field back as a cell. Numbers
// are read and written the same whatever the process's locale: decimals take a point.

#include <cstdint>
#include <string>
#include <string_view>

std::string TrimCell(std::string_view cell);

// A whole number within [min, max], white space around it and a leading sign allowed. False
// with what is wrong.
bool ReadWholeCell(std::string_view cell, std::int64_t min, std::int64_t max, std::int64_t& out, std::string& why);
// A finite decimal number that fits a float; whole numbers read too.
bool ReadDecimalCell(std::string_view cell, float& out, std::string& why);
// TRUE, FALSE (any letter case) or empty (false).
bool ReadFlagCell(std::string_view cell, bool& out, std::string& why);

// The shortest text that reads back to the same float bit for bit.
std::string DecimalCell(float value);
std::string FlagCell(bool value);
