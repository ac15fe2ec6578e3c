#pragma once
// Filters and sorts as SQL over a collection table (seq, id, doc).

#include <string>
#include <vector>

#include "engine/docdb/Filter.h"
#include "engine/docdb/SqliteEncoding.h"

namespace engine::docdb::sqlite {

// The SQL expression of a field: the key column for "_id", cv_field(doc,'path') otherwise.
// Paths are checked beforehand (letters, digits, '_' and '.').
std::string FieldExpression(const std::string& path);

struct Where {
    std::string Sql;  // "1" for a filter that matches all
    std::vector<SqlValue> Params;
};
Where BuildWhere(const Filter& filter);

// "ORDER BY ..." ending with the insertion order.
std::string BuildOrderBy(const std::vector<SortKey>& sort);

// Binds params to ?1, ?2, ... in order.
int BindAll(sqlite3_stmt* stmt, const std::vector<SqlValue>& params, int first = 1);

}  // namespace engine::docdb::sqlite
