#pragma once
// Downloads a sheet's text (a spreadsheet's CSV or TSV export address) for `import`.

#include <string>

struct GetGoogleSheetData {
    // GETs `url` and saves the answer to `outFile`. On a network or HTTP error logs "Error: "
    // and the error's text, writes nothing and returns false.
    static bool ObtainSheetData(const std::string& url, const std::string& outFile);
};
