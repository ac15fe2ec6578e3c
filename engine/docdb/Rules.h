#pragma once
// Checks and document shaping shared by both backends, so that both accept and refuse the
// same things.

#include <string_view>
#include <vector>

#include "engine/docdb/Document.h"
#include "engine/docdb/Filter.h"
#include "engine/docdb/Result.h"
#include "engine/docdb/Store.h"

namespace engine::docdb {

Result<void> CheckDatabaseName(std::string_view name);
Result<void> CheckCollectionName(std::string_view name);
// Names of elements joined by '.', each of letters, digits and '_'.
Result<void> CheckFieldPath(std::string_view path);
Result<void> CheckFilter(const Filter& filter);
// The names of a projection: top-level element names of letters, digits and '_'.
Result<void> CheckFields(const Fields& fields);
Result<void> CheckFindOptions(const FindOptions& options);
Result<void> CheckIndexSpec(const IndexSpec& spec);
// A collection name and the indexes declared with it.
Result<void> CheckCollectionRequest(std::string_view name, const CollectionOptions& options);

struct Keyed {
    ObjectId Id;
    Document Doc;  // "_id" first
};

// The document to insert: its _id (made when missing) first.
Result<Keyed> PrepareInsert(const Document& doc);
Result<std::vector<Keyed>> PrepareInserts(const std::vector<Document>& docs);
// The document that replaces a stored one: checked, with the stored id first; an _id that
// differs from the stored one is refused.
Result<Document> PrepareReplacement(const Document& replacement, const ObjectId& storedId);
// The checks of PrepareReplacement that need no stored id.
Result<void> CheckReplacement(const Document& replacement);

}  // namespace engine::docdb
