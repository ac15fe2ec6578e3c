/*
 * Builds the text of Decode errors from the chain of field paths that the readers link, innermost
 * value first, while they descend into a record.
 */
#include "engine/docdb/Records.h"

namespace engine::docdb::detail {

std::string PathText(const FieldPath& path) {
    std::vector<const FieldPath*> parts;
    // Collected from the inside out and then walked in reverse: "Nick" in element 2 of "Items"
    // gives "Items[2].Nick".
    for (const FieldPath* p = &path; p; p = p->Parent) parts.push_back(p);
    std::string text;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        const FieldPath& p = **it;
        if (p.Field) {
            if (!text.empty()) text += '.';
            text += p.Field;
        } else {
            text += '[' + std::to_string(p.Index) + ']';
        }
    }
    return text;
}

// The constant false lets a reader report and stop in one return statement.
bool Fail(Error& error, const FieldPath& path, const std::string& what) {
    error = MakeError(ErrorCode::Decode, "field " + PathText(path) + ": " + what);
    return false;
}

bool Expected(Error& error, const FieldPath& path, const char* what, ElementType found) {
    return Fail(error, path, std::string("expected ") + what + ", found " + ToString(found));
}

}  // namespace engine::docdb::detail
