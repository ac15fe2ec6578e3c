#pragma once
// Counted indexes of the embedded store: per counted field a table of bucket counts
// (see SqliteEncoding.h), kept by triggers in the same transaction as every insert,
// replacement and deletion, so the counts can never drift from the documents.

#include <cstdint>
#include <string>

#include "engine/docdb/Filter.h"
#include "engine/docdb/SqliteDb.h"

namespace engine::docdb::sqlite {

// Creates the count table and its triggers when missing, filling it from the stored documents;
// to be run inside a write transaction.
Result<void> EnsureCounts(Db& db, const std::string& collection, const std::string& field);

// How many documents have a number in `field` that is op (Eq, Gt, Gte, Lt, Lte) the bound;
// the bound must come from ExactCountBound.
Result<std::int64_t> CountByBuckets(Db& db, const std::string& collection, const std::string& field, Op op,
                                    double bound);

}  // namespace engine::docdb::sqlite
