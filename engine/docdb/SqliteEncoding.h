#pragma once
// How the embedded store sees document values in SQL. The function cv_field(doc, path)
// extracts an element as one SQL value whose SQL order is the document database's order:
// null (or missing) < numbers (integers and reals, by value) < texts (bytewise) < BLOBs, where
// each BLOB starts with the element's BSON type byte (document < array < object id < bool <
// date) followed by an order-keeping form of the value. Filters bind their values in the same
// form, so comparisons and expression indexes need no conversion.
//
// cv_bucket(value, level) serves counted indexes: every number is given a 64-bit key in value
// order, and a document is counted in its key's bucket at each of 8 levels (the key without
// its lowest 8 * level bits), so "how many above X" sums at most 255 buckets a level.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/docdb/Document.h"

namespace engine::docdb::sqlite {

struct SqlValue {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind K = Kind::Null;
    std::int64_t I = 0;
    double D = 0;
    std::string Bytes;  // text or BLOB
};

SqlValue Encode(const Value& v);
int Bind(sqlite3_stmt* stmt, int index, const SqlValue& v);

// The values of the same kind as v lie in [Lower, Upper) (SQL literals; empty for unbounded).
struct KindBounds {
    std::string Lower;
    std::string Upper;
};
KindBounds BoundsOf(const Value& v);

int RegisterFunctions(sqlite3* db);

constexpr int kCountLevels = 8;
std::uint64_t NumberKey(double d);
// The bucket of a key at a level (key >> 8 * level) as it is stored: keeps the order in SQLite's
// signed integers.
std::int64_t StoredBucket(std::uint64_t shiftedKey, int level);
// A number bound whose key bucket holds only values equal to it, so that counts read from the
// buckets are exact; nullopt for other bounds (non-numbers, NaN, integers beyond 2^53).
std::optional<double> ExactCountBound(const Value& bound);

}  // namespace engine::docdb::sqlite
