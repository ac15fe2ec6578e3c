/*
 * Picks a backend from the text alone: a MongoDB scheme leads to the server backend, and other
 * non-empty text is taken as a SQLite data folder. Opening and checking apply the same test, so
 * both read a given text alike, but checking is offered for SQLite only.
 */
#include "engine/docdb/Backends.h"
#include "engine/docdb/Store.h"

namespace engine::docdb {

// The scheme must be in lower case. substr clamps to the text's length, so a text shorter than the
// scheme simply compares unequal.
bool IsMongoUri(std::string_view text) {
    return text.substr(0, 10) == "mongodb://" || text.substr(0, 14) == "mongodb+srv://";
}

Result<std::unique_ptr<Store>> OpenStore(std::string_view uriOrFolder, std::string_view databaseName) {
    if (uriOrFolder.empty()) return MakeError(ErrorCode::InvalidArgument, "no data folder or MongoDB URI was given");
    if (IsMongoUri(uriOrFolder)) return OpenMongoStore(std::string(uriOrFolder), databaseName);
    return OpenSqliteStore(std::string(uriOrFolder), databaseName);
}

Result<std::string> CheckStore(std::string_view uriOrFolder, std::string_view databaseName) {
    if (uriOrFolder.empty()) return MakeError(ErrorCode::InvalidArgument, "no data folder or MongoDB URI was given");
    if (IsMongoUri(uriOrFolder))
        return MakeError(ErrorCode::InvalidArgument, "a MongoDB server checks its own data (its validate command)");
    return CheckSqliteStore(std::string(uriOrFolder), databaseName);
}

}  // namespace engine::docdb
