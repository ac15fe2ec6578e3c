/*
 * Keeps a table of how many documents fall into each bucket of a numeric field, so that a
 * comparison can be counted by summing buckets instead of visiting documents. Level 0 has a bucket
 * for each key, and each further level drops another 8 low bits of the key. EnsureCounts creates
 * and fills the table and adds triggers that follow later writes to the collection. CountByBuckets
 * then reads it, so EnsureCounts must have succeeded first for the same collection and field.
 */
#include "engine/docdb/SqliteCounts.h"

#include "engine/docdb/SqliteEncoding.h"
#include "engine/docdb/SqliteQuery.h"

namespace engine::docdb::sqlite {
namespace {

// Nothing is escaped: names must already have passed CheckCollectionName and CheckFieldPath, which
// refuse quotes.
std::string Quote(const std::string& name) { return "\"" + name + "\""; }
// '$' is refused in collection names, so a count table cannot clash with a collection's own table.
std::string CountTable(const std::string& collection, const std::string& field) {
    return collection + "$count$" + field;
}
std::string Bucket(const std::string& docExpr, const std::string& field, int level) {
    return "cv_bucket(cv_field(" + docExpr + ",'" + field + "')," + std::to_string(level) + ")";
}

// Run only where the document's value is a number (the triggers' WHEN clauses).
std::string AddStatements(const std::string& table, const std::string& field) {
    std::string sql;
    // A document counts once at every level. The first one in a bucket inserts the row with n=1,
    // and later ones take the conflict branch and add 1.
    for (int l = 0; l < kCountLevels; ++l)
        sql += "INSERT INTO " + Quote(table) + "(lvl,b,n) VALUES(" + std::to_string(l) + "," +
               Bucket("NEW.doc", field, l) + ",1) ON CONFLICT(lvl,b) DO UPDATE SET n=n+1;\n";
    return sql;
}

std::string RemoveStatements(const std::string& table, const std::string& field) {
    std::string sql;
    // A row whose n falls to 0 stays in the table; it adds nothing to a sum.
    for (int l = 0; l < kCountLevels; ++l)
        sql += "UPDATE " + Quote(table) + " SET n=n-1 WHERE lvl=" + std::to_string(l) + " AND b=" +
               Bucket("OLD.doc", field, l) + ";\n";
    return sql;
}

Result<bool> TableExists(Db& db, const std::string& name) {
    auto stmt = db.Prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1");
    if (!stmt) return stmt.Err();
    Statement s(*stmt);
    sqlite3_bind_text(s.get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return db.Fail("cannot read the schema", rc);
}

Result<std::int64_t> SumOf(Db& db, const std::string& sql, const std::vector<std::int64_t>& params) {
    auto stmt = db.Prepare(sql);
    if (!stmt) return stmt.Err();
    Statement s(*stmt);
    for (std::size_t i = 0; i < params.size(); ++i) sqlite3_bind_int64(s.get(), static_cast<int>(i + 1), params[i]);
    int rc = sqlite3_step(s.get());
    // A sum without GROUP BY yields one row even when nothing matches, and coalesce turns its null
    // into 0, so anything but a row is a failure.
    if (rc != SQLITE_ROW) return db.Fail("cannot read the counts", rc);
    return static_cast<std::int64_t>(sqlite3_column_int64(s.get(), 0));
}

}  // namespace

Result<void> EnsureCounts(Db& db, const std::string& collection, const std::string& field) {
    const std::string table = CountTable(collection, field);
    auto exists = TableExists(db, table);
    if (!exists) return exists.Err();
    // An existing table is taken as filled and followed by its triggers; nothing is recounted.
    if (*exists) return {};

    std::string sql = "CREATE TABLE " + Quote(table) +
                      "(lvl INTEGER NOT NULL, b INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY KEY(lvl,b)) WITHOUT ROWID;\n";
    // Counts the documents already stored. Values that are not numbers have a null bucket and are
    // left out, just as the triggers' WHEN clauses leave them out.
    for (int l = 0; l < kCountLevels; ++l)
        sql += "INSERT INTO " + Quote(table) + "(lvl,b,n) SELECT " + std::to_string(l) + ",k,count(*) FROM (SELECT " +
               Bucket("doc", field, l) + " AS k FROM " + Quote(collection) + ") WHERE k IS NOT NULL GROUP BY k;\n";
    const std::string oldIsNumber = Bucket("OLD.doc", field, 0) + " IS NOT NULL";
    const std::string newIsNumber = Bucket("NEW.doc", field, 0) + " IS NOT NULL";
    // IS NOT treats null as a value. With <>, a change from 5 to a missing field would compare as
    // null, and the old count would stay.
    const std::string changed = "cv_field(OLD.doc,'" + field + "') IS NOT cv_field(NEW.doc,'" + field + "')";
    auto trigger = [&](const std::string& suffix, const std::string& event, const std::string& when,
                       const std::string& body) {
        return "CREATE TRIGGER IF NOT EXISTS " + Quote(table + "$" + suffix) + " AFTER " + event + " ON " +
               Quote(collection) + " WHEN " + when + " BEGIN\n" + body + "END;\n";
    };
    sql += trigger("insert", "INSERT", newIsNumber, AddStatements(table, field));
    sql += trigger("delete", "DELETE", oldIsNumber, RemoveStatements(table, field));
    // An update is split in two because either side may not be a number: 5 to 7 fires both
    // triggers, 5 to "x" only removes, and "x" to 5 only adds.
    sql += trigger("update-old", "UPDATE OF doc", oldIsNumber + " AND " + changed, RemoveStatements(table, field));
    sql += trigger("update-new", "UPDATE OF doc", newIsNumber + " AND " + changed, AddStatements(table, field));
    return db.Exec(sql);
}

Result<std::int64_t> CountByBuckets(Db& db, const std::string& collection, const std::string& field, Op op,
                                    double bound) {
    const std::string table = Quote(CountTable(collection, field));
    const std::uint64_t key = NumberKey(bound);

    auto equal = [&]() { return SumOf(db, "SELECT coalesce(sum(n),0) FROM " + table + " WHERE lvl=0 AND b=?1",
                                      {StoredBucket(key, 0)}); };
    // Each counted document is in exactly one bucket of a level, so any level gives the total; the
    // coarsest has the fewest rows to add up.
    auto all = [&]() {
        return SumOf(db, "SELECT coalesce(sum(n),0) FROM " + table + " WHERE lvl=" + std::to_string(kCountLevels - 1),
                     {});
    };
    auto above = [&]() {
        // A key above the bound differs from it first at some level, where it falls among the
        // later siblings of the bound's bucket under the same parent.
        std::string sql = "SELECT coalesce(sum(n),0) FROM " + table + " WHERE ";
        std::vector<std::int64_t> params;
        // Traced with a 16-bit key 0x1234: level 0 takes 0x1235 to 0x12FF and level 1 takes 0x13
        // to 0xFF, which together cover every key above the bound once.
        for (int l = 0; l < kCountLevels; ++l) {
            std::uint64_t mine = key >> (8 * l);
            std::int64_t lo = 1, hi = 0;  // an empty range
            // A bucket ending in 0xFF has no later sibling, and adding 1 would carry into the next
            // parent. The empty range then matches no row but keeps the parameter numbers in step.
            if ((mine & 0xFF) != 0xFF) {
                lo = StoredBucket(mine + 1, l);
                hi = StoredBucket(mine | 0xFF, l);
            }
            if (l) sql += " OR ";
            sql += "(lvl=" + std::to_string(l) + " AND b BETWEEN ?" + std::to_string(2 * l + 1) + " AND ?" +
                   std::to_string(2 * l + 2) + ")";
            params.push_back(lo);
            params.push_back(hi);
        }
        return SumOf(db, sql, params);
    };

    // One read transaction: the sums come from one state of the table.
    auto tx = Transaction::Begin(db, Transaction::Use::Read);
    if (!tx) return tx.Err();
    Result<std::int64_t> result = std::int64_t{0};
    switch (op) {
        case Op::Eq: result = equal(); break;
        case Op::Gt: result = above(); break;
        case Op::Gte: {
            auto a = above();
            auto e = equal();
            result = !a ? a : !e ? e : Result<std::int64_t>(*a + *e);
            break;
        }
        case Op::Lt:
        // Smaller values are found by subtraction. With 10 numbers in all, 3 above the bound and 2
        // equal to it, Lt gives 10-3-2=5 and Lte gives 10-3-0=7.
        case Op::Lte: {
            auto t = all();
            auto a = above();
            auto e = op == Op::Lt ? equal() : Result<std::int64_t>(std::int64_t{0});
            result = !t ? t : !a ? a : !e ? e : Result<std::int64_t>(*t - *a - *e);
            break;
        }
        case Op::In: result = MakeError(ErrorCode::InvalidArgument, "counts by buckets take one bound"); break;
    }
    if (!result) return result;
    if (auto r = (*tx)->Commit(); !r) return r.Err();
    return result;
}

}  // namespace engine::docdb::sqlite
